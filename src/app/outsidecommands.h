#pragma once
// The menu items that hand work to programs outside this one: Image › Edit, the
// companion tools File › Create HTML and File › view Thumbnails, and Help ›
// Manual. Each program is started with its path as the program and the picture
// or folder as one argument, never through a shell.

namespace kelvaro {

class AppState;

void connectOutsideCommands(AppState& state);

} // namespace kelvaro
