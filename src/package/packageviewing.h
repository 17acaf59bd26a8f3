#pragma once
// Wires package viewing into the main window: the file list's request to list a
// package, the package list's click (a fetch), the password prompt's and the
// login dialog's answers (the fetch again) and File > "save image from .KVF".

namespace kelvaro {

class AppState;

void connectPackageViewing(AppState& state);

} // namespace kelvaro
