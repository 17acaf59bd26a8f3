#pragma once
// File > "save image from .KVF": moves the download file of the picture on
// screen to a name and place the user chooses, when the package allows it.

namespace kelvaro {

class AppState;

void savePackagePicture(AppState& state);

} // namespace kelvaro
