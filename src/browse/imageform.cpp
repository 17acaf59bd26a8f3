/*
 * Keeps the current picture in one label, which is also where picture() reads it back, so no
 * second copy has to be kept in step.
 */
#include "browse/imageform.h"

#include "app/builtinpictures.h"
#include "app/module1.h"
#include "app/version.h"
#include "platform/label.h"

#include <QCloseEvent>
#include <QFile>

namespace kelvaro {
namespace {

constexpr int kDesignWidth = 202;
constexpr int kDesignHeight = 102;

} // namespace

imageform::imageform(Module1& module)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_(module) {
    setObjectName(QStringLiteral("imageform"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    imgwindow = new Label(this);
    imgwindow->setObjectName(QStringLiteral("imgwindow"));
    imgwindow->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgwindow->setLineWidth(1);
    connect(imgwindow, &Label::click, this, &imageform::pictureClicked);
    setFixedSize(kDesignWidth, kDesignHeight);
    // Disables the label inside as well, so pictureClicked stays silent until the window is
    // enabled.
    setEnabled(false);
}

void imageform::load() {
    QPixmap first;
    const auto skinPicture = m_.programFile(QStringLiteral("custom/firstimage.bmp"));
    if (QFile::exists(skinPicture))
        first.load(skinPicture);
    // Covers both a missing file and one that does not load.
    if (first.isNull())
        first = builtinLogo();
    imgwindow->setPixmap(first);
    imgwindow->resize(first.size() + QSize(2, 2));
}

void imageform::showPicture(const QPixmap& picture) {
    imgwindow->setPixmap(picture);
    const QSize control = picture.size() + QSize(2, 2);
    imgwindow->resize(control);
    setFixedSize(control);
}

QPixmap imageform::picture() const {
    return imgwindow->pixmap();
}

void imageform::placeBeside(const QRect& mainFrame) {
    // QRect::right() is the last column inside the frame, so 2 leaves one column free: a frame
    // over columns 0 to 299 puts the window at 301.
    move(mainFrame.right() + 2, mainFrame.top());
}

void imageform::closeEvent(QCloseEvent* event) {
    event->ignore();
}

} // namespace kelvaro
