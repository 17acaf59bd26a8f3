#pragma once
// The slide shows: the main window's Slide Show item plays the file list, the
// search window's plays its hits.

namespace kelvaro {

class AppState;
class Playlist;
struct SlideShowParts;

// `files` is the main window's file list, as the folder show plays it.
void connectSlideShowCommands(AppState& state, Playlist& files);

// The search window's Slide Show item, over `search`'s hits.
void startSearchShow(AppState& state, const SlideShowParts& search);

} // namespace kelvaro
