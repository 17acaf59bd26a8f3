#pragma once
// The describe dialog: the description and keywords of the picture selected in
// the main window's file list, loaded from the description store and written
// back by OK. While it is open the main and image windows are disabled; every
// way of closing it enables them again.

#include "ui/currentpicture.h"

#include <QDialog>

class QLineEdit;

namespace kelvaro {

class DescriptionBox;
class AppState;

class DescribeDialog : public QDialog {
    Q_OBJECT
public:
    explicit DescribeDialog(AppState& state);

    static constexpr int kClientWidth = 349;
    static constexpr int kClientHeight = 174;
    static constexpr int kDescriptionLength = 250;

    // The dialog's `Load`: skin, place, and the picture's record.
    void load();

    // Every way out (OK, Cancel, the close box) ends here.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // OK: stores the texts and closes; texts that cannot be stored stay open here.
    void storeAndClose();

    AppState& state_;
    // The picture described: the one shown when the dialog opened.
    PictureFile file_;
    DescriptionBox* descriptionBox_ = nullptr; // (txtdescription)
    QLineEdit* keywordsBox_ = nullptr;         // (txtkeywords)
};

} // namespace kelvaro
