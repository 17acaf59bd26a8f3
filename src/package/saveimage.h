#pragma once
// File > "save image from .KVF": moves the download file of the picture on
// screen to a name and place the user chooses, when the package allows it.

namespace kelvaro {

struct Module1;

void file_savekvf_click(Module1& module);

} // namespace kelvaro
