/*
 * Remembers the previously selected row, so that each new selection, together with the show's
 * state and the loop setting, yields the row whose picture is fetched in advance.
 */
#include "slideshow/filelistreadahead.h"

#include "app/module1.h"
#include "browse/browserules.h"
#include "platform/listbox.h"
#include "slideshow/slideshowrules.h"

namespace kelvaro {

FileListReadAhead::FileListReadAhead(Module1& module, const ListBox& filelist)
    : m_(module), filelist_(filelist) {
    connect(filelist.model(), &QAbstractItemModel::modelReset, this, [this] {
        pictures_.clear();
        lastRow_ = -1;
    });
}

void FileListReadAhead::selected(const QString& folder) {
    const int row = filelist_.listIndex();
    const auto ahead = readAheadSlide(lastRow_, row, filelist_.listCount(), m_.slideshow_on,
                                      settingIsOne(m_.opt_loop.toStdString()));
    // Stored before the early returns, so the next selection is compared with this row even when
    // nothing was fetched.
    lastRow_ = row;
    if (!ahead)
        return;
    const auto name = filelist_.list(*ahead);
    if (name == QLatin1String("[none]") || isPackageName(name.toStdString()))
        return;
    pictures_.prefetch(folder + name);
}

} // namespace kelvaro
