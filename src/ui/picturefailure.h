#pragma once
// What a person is told when a picked picture cannot be shown, or is shown other
// than whole, in the file list, the search hits and a package alike.

#include "storage/outcome.h"

#include <QString>

namespace kelvaro {

// `name` is the file's name; `handler` names where a failure nobody expects
// happened, as its generic message does.
QString pictureFailureText(const Failure& why, const QString& name, const QString& handler);

class CurrentPicture;

// What the info label says of the picture on screen when it is not shown whole:
// damaged, or reduced for its size; "" when it is.
QString shownPictureNote(const CurrentPicture& current);

} // namespace kelvaro
