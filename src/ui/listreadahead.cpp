#include "ui/listreadahead.h"

#include "core/slideshowrules.h"
#include "platform/listbox.h"
#include "ui/module1.h"

namespace kelvaro {

ListReadAhead::ListReadAhead(Module1& module, const ListBox& list, PathOf pathOf,
                             ShowRunning showRunning)
    : m_(module), list_(list), pathOf_(std::move(pathOf)), showRunning_(std::move(showRunning)) {
    connect(list.model(), &QAbstractItemModel::modelReset, this, [this] {
        pictures_.clear();
        lastRow_ = -1;
    });
}

void ListReadAhead::selected() {
    const int row = list_.listIndex();
    const auto ahead = readAheadSlide(lastRow_, row, list_.listCount(), showRunning_(),
                                      settingIsOne(m_.opt_loop.toStdString()));
    lastRow_ = row;
    if (!ahead)
        return;
    if (const auto path = pathOf_(*ahead); !path.isEmpty())
        pictures_.prefetch(path);
}

} // namespace kelvaro
