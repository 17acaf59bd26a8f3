#pragma once
// Wires the describe dialog (a click on the main window's info label) and the
// search window (the main window's Image menu item "Search").

namespace kelvaro {

class AppState;

void connectDescribeCommands(AppState& state);

} // namespace kelvaro
