#include "package/saveimage.h"

#include "app/frmcontrols.h"
#include "app/module1.h"
#include "package/loadkvf.h"
#include "package/packageview.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace kelvaro {

void file_savekvf_click(Module1& m) {
    auto& w = *m.main;
    if (w.kvflist->text().isEmpty() || !m.kvf_mode) {
        w.txtdata->setCaption(QStringLiteral("You must be in a .KVF with image selected to save."));
        return;
    }
    if (!m.kvf_allowsave) {
        w.txtdata->setCaption(QStringLiteral("This .KVF is locked from saving images."));
        return;
    }
    const auto chosen = m.platform.fileDialogs->save(
        &w, suggestedSaveName(w.kvflist->text(), m.kvf_ext), QStringLiteral("All Files |*.*"));
    if (!chosen || chosen->isEmpty())
        return;
    const auto download = downloadFile(m);
    if (!QFileInfo::exists(download)) {
        w.txtdata->setCaption(QStringLiteral(
            "There is no downloaded image to save. Click the image again, then save it."));
        return;
    }
    if (!moveReplacing(toFsPath(download), toFsPath(*chosen))) {
        w.txtdata->setCaption(QStringLiteral("The image could not be saved as ") + *chosen +
                              QLatin1Char('.'));
        return;
    }
    w.txtdata->setCaption(QStringLiteral("image saved."));
}

} // namespace kelvaro
