#pragma once
// What a person is told when a picked picture cannot be shown, in the file list
// and the search hits alike.

#include "storage/outcome.h"

#include <QString>

namespace kelvaro {

// `name` is the file's name; `handler` names where a failure nobody expects
// happened, as its generic message does.
QString pictureFailureText(const Failure& why, const QString& name, const QString& handler);

} // namespace kelvaro
