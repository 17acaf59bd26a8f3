#pragma once
// Wires the describe dialog (a click on the main window's info label) and the
// search window (the main window's Image menu item "Search").

namespace kelvaro {

struct AppState;

void connectDescribeCommands(AppState& module);

} // namespace kelvaro
