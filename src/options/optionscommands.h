#pragma once
// Wires the options dialog and the password prompt into the program: the main
// window's Options item and the package viewer's hook for mature pictures.

namespace kelvaro {

class AppState;

void connectOptionsCommands(AppState& state);

} // namespace kelvaro
