#pragma once
// The image window: a tool window beside the main window that the user cannot
// close, holding the current picture at its own size. Its client area is exactly
// the picture control's size (the picture plus a one-pixel frame).

#include <QPixmap>
#include <QWidget>

namespace kelvaro {

class Label;
struct Module1;

class imageform : public QWidget {
    Q_OBJECT
public:
    explicit imageform(Module1& module);

    Label* imgwindow = nullptr;

    // The image window's `Load`: the first picture (the skin's firstimage.bmp or
    // the built-in logo), without fitting the window to it.
    void load();

    // Puts a picture into the picture control and sizes the window to it.
    void showPicture(const QPixmap& picture);
    // The current picture; the full-screen view and printing share it.
    QPixmap picture() const;

    // Places the window just right of `left`, with its top at `top`.
    void placeBeside(const QRect& mainFrame);

signals:
    void pictureClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Module1& m_;
};

} // namespace kelvaro
