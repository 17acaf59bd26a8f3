#include "slideshow/filelistreadahead.h"

#include "app/module1.h"
#include "browse/browserules.h"
#include "platform/listbox.h"
#include "slideshow/slideshowrules.h"

namespace kelvaro {

FileListReadAhead::FileListReadAhead(Module1& module, const ListBox& filelist)
    : m_(module), filelist_(filelist) {}

void FileListReadAhead::selected(const QString& folder) {
    if (folder != folder_) {
        pictures_.clear();
        folder_ = folder;
        lastRow_ = -1;
    }
    const int row = filelist_.listIndex();
    const auto ahead = readAheadSlide(lastRow_, row, filelist_.listCount(), m_.slideshow_on,
                                      settingIsOne(m_.opt_loop.toStdString()));
    lastRow_ = row;
    if (!ahead)
        return;
    const auto name = filelist_.list(*ahead);
    if (name == QLatin1String("[none]") || isPackageName(name.toStdString()))
        return;
    pictures_.prefetch(folder + name);
}

} // namespace kelvaro
