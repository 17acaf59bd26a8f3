#pragma once
// A check box whose caption is a label of its own beside it: a click on that
// text ticks or clears the box, as a click on a check box's own text does.

class QCheckBox;
class QWidget;

namespace kelvaro {

// `caption` must live no longer than `box`, its neighbour in the same window.
void tickByCaption(QCheckBox& box, QWidget& caption);

} // namespace kelvaro
