/*
 * Checks how a Label paints a pixmap and when it raises its click, by grabbing the widget and by
 * sending it mouse events inside a shown parent window.
 */
#include "input.h"
#include "platform/label.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

TEST(Label, APictureKeepsItsColoursWhileTheWindowIsDisabled) {
    QWidget window;
    Label picture(&window);
    picture.setFrameStyle(QFrame::Box | QFrame::Plain);
    QPixmap red(20, 10);
    red.fill(QColor(200, 30, 40));
    picture.setPixmap(red);
    picture.adjustSize();
    window.show();
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        window.setEnabled(enabled);
        const auto shown = picture.grab().toImage();
        // Box with Plain draws a frame one pixel wide on each side, so 20 x 10 becomes 22 x 12 and
        // (1, 1) is the first pixel of the picture itself.
        EXPECT_EQ(shown.size(), QSize(22, 12));
        EXPECT_EQ(shown.pixelColor(11, 6), QColor(200, 30, 40));
        EXPECT_EQ(shown.pixelColor(1, 1), QColor(200, 30, 40));
    }
}

TEST(Label, AClickIsAReleaseOnTheLabel) {
    QWidget window;
    Label label(&window);
    label.setObjectName(QStringLiteral("txtdata"));
    label.setGeometry(10, 10, 100, 40);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(&label, &Label::click);
    testing::clickOn(label);
    EXPECT_EQ(clicks.count(), 1);
    // Pressed on the label and let go outside it: no click.
    QTest::mousePress(&label, Qt::LeftButton, {}, {5, 5});
    // The point is in the label's own coordinates: x 150 lies past its width of 100, though the
    // event is still sent to the label.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, {150, 5});
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace kelvaro
