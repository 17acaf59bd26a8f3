#pragma once
// Connects the menu items and the hooks of every subsystem to its handlers.

namespace kelvaro {

struct Module1;

void connectCommands(Module1& module);

} // namespace kelvaro
