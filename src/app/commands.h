#pragma once
// The one place where features meet: connects the menu items to the features
// that carry them out, and every request one feature makes through the shared
// state to the feature that answers it.

namespace kelvaro {

class AppState;
class FolderBrowser;
class Playlist;

// `files` is the main window's file list, as a folder show plays it.
void connectCommands(AppState& state, Playlist& files, FolderBrowser& browser);

} // namespace kelvaro
