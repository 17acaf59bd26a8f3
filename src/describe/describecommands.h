#pragma once
// Wires the describe dialog (a click on the main window's info label) and the
// search window (the main window's Image menu item "Search").

namespace kelvaro {

struct Module1;

void connectDescribeCommands(Module1& module);

} // namespace kelvaro
