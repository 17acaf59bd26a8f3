#pragma once
// Wires the slide shows into the windows: the main window's Slide Show item and
// the hooks through which the search window starts and stops its show.

namespace kelvaro {

class AppState;

void connectSlideShowCommands(AppState& module);

} // namespace kelvaro
