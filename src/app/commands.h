#pragma once
// Connects the menu items and the hooks of every subsystem to its handlers.

namespace kelvaro {

class AppState;
class Playlist;

// `files` is the main window's file list, as a folder show plays it.
void connectCommands(AppState& state, Playlist& files);

} // namespace kelvaro
