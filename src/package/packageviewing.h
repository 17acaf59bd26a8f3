#pragma once
// Wires package viewing into the main window: the file list's loadkvf hook, the
// package list's click (a fetch) and File > "save image from .KVF".

namespace kelvaro {

class AppState;

void connectPackageViewing(AppState& module);

} // namespace kelvaro
