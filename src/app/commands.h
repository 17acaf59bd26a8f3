#pragma once
// Connects the menu items and the hooks of every subsystem to its handlers.

namespace kelvaro {

class AppState;

void connectCommands(AppState& module);

} // namespace kelvaro
