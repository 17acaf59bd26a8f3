#pragma once
// The describe dialog: the description and keywords of the picture selected in
// the main window's file list, loaded from the description store and written
// back by OK. While it is open the main and image windows are disabled; every
// way of closing it enables them again.

#include "ui/currentpicture.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kelvaro {

class DescriptionBox;
class Label;
class AppState;

class DescribeDialog : public QDialog {
    Q_OBJECT
public:
    explicit DescribeDialog(AppState& state);

    static constexpr int kClientWidth = 349;
    static constexpr int kClientHeight = 174;
    static constexpr int kDescriptionLength = 250;

    Label* Label1 = nullptr;
    DescriptionBox* txtdescription = nullptr;
    Label* Label6 = nullptr;
    QLineEdit* txtkeywords = nullptr;
    Label* Label7 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;

    // The dialog's `Load`: skin, place, and the picture's record.
    void load();

    void Command2_click();
    void Command3_click();

    // Every way out (OK, Cancel, the close box) ends here.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppState& state_;
    // The picture described: the one shown when the dialog opened.
    PictureFile file_;
};

} // namespace kelvaro
