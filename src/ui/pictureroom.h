#pragma once
// Room for a large picture: the program holds at most one picture too large to be
// read ahead, so that stepping from one such picture to the next does not need
// the memory of both. Before the next is decoded, the one on screen is cut to
// the part the views show of it.

#include <QRect>
#include <QSize>

namespace kelvaro {

class AppState;

// The part of a picture of `whole` size that the open view (the image window, or
// the full-screen view) shows at once; empty when it shows all of it.
QRect shownRegion(const AppState& state, QSize whole);

// Before a picture of `whole` size is decoded: when both it and the picture on
// screen are large, the one on screen keeps only its shown part.
void makeRoomFor(AppState& state, QSize whole);

} // namespace kelvaro
