#pragma once
// What a selection in the file list does: shows the picture in the image window
// sized to it, or has a package's pictures listed; then shows the picture's
// description in the info label. Also the info label's and the picture's clicks.

#include "ui/listreadahead.h"

#include <QObject>
#include <QString>

namespace kelvaro {

class MainWindow;
class AppState;

class FileSelection : public QObject {
    Q_OBJECT
public:
    FileSelection(AppState& module, MainWindow& window);

    void filelist_click();
    void imgwindow_click();
    void txtdata_change();
    void txtdata_click();

    // Decodes the picture likely to be selected next while this one is shown.
    ListReadAhead& readAhead() { return readAhead_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFailure(int number);
    void showDescription(const QString& entry, const QString& folder);

    AppState& m_;
    MainWindow& w_;
    ListReadAhead readAhead_;
};

} // namespace kelvaro
