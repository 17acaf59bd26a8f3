#include "ui/listreadahead.h"

#include "core/slideshowrules.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"

#include <QPixmap>

namespace kelvaro {

ListReadAhead::ListReadAhead(AppState& module, const ListBox& list, PathOf pathOf,
                             ShowRunning showRunning)
    : m_(module), list_(list), pathOf_(std::move(pathOf)), showRunning_(std::move(showRunning)) {
    connect(list.model(), &QAbstractItemModel::modelReset, this, [this] {
        pictures_.clear();
        lastRow_ = -1;
    });
}

Status ListReadAhead::show(const QString& path) {
    auto picture = load(path);
    if (!picture)
        return picture.failure();
    m_.image()->showPicture(QPixmap::fromImage(std::move(picture).value()));
    if (m_.fullscreen_on() && m_.fullscreen())
        m_.fullscreen()->showfullscreen();
    return succeeded();
}

void ListReadAhead::selected() {
    const int row = list_.listIndex();
    const auto ahead = readAheadSlide(lastRow_, row, list_.listCount(), showRunning_(),
                                      settingIsOne(m_.options().loop.toStdString()));
    lastRow_ = row;
    if (!ahead)
        return;
    if (const auto path = pathOf_(*ahead); !path.isEmpty())
        pictures_.prefetch(path);
}

} // namespace kelvaro
