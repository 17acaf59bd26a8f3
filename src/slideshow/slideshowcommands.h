#pragma once
// Wires the slide shows into the windows: the main window's Slide Show item and
// the hooks through which the search window starts and stops its show.

namespace kelvaro {

class AppState;
class Playlist;

// `files` is the main window's file list, as the folder show plays it.
void connectSlideShowCommands(AppState& state, Playlist& files);

} // namespace kelvaro
