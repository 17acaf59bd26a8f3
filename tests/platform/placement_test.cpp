#include "platform/messages.h"
#include "platform/placement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

TEST(DialogPlacement, CentredOnTheOwnerAndWhollyOnScreen) {
    const QRect screen(0, 0, 1600, 1000);
    const QSize box(300, 120);
    struct Case {
        const char* owner;
        QRect ownerFrame;
        QRect expected;
    };
    const Case cases[] = {
        {"in the middle", {500, 300, 600, 400}, {650, 440, 300, 120}},
        {"narrow, at the left edge", {0, 0, 217, 420}, {0, 150, 300, 120}},
        {"partly off the left edge", {-400, 200, 500, 300}, {0, 290, 300, 120}},
        {"larger than the screen", {1700, 0, 6002, 4002}, {1300, 880, 300, 120}},
        {"off the bottom right", {1500, 950, 400, 400}, {1300, 880, 300, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        EXPECT_EQ(dialogFrame(box, c.ownerFrame, screen), c.expected);
    }
    // A dialog larger than the screen keeps its title bar on it.
    EXPECT_EQ(dialogFrame({2000, 1200}, {100, 100, 200, 200}, screen).topLeft(), QPoint(0, 0));
}

TEST(DialogPlacement, AMessageBoxOfAWindowPartlyOffScreenOpensOnScreen) {
    const auto available = QApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(available.left() - 250, available.top() + 40, 300, 200);
    owner.show();
    QRect shownAt;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownAt = box->frameGeometry();
        box->accept();
    });
    QtMessageBoxes().show(&owner,
                          QStringLiteral("There was an error with this image. It will "
                                         "not be displayed."),
                          Buttons::ok);
    ASSERT_FALSE(shownAt.isEmpty());
    EXPECT_TRUE(available.contains(shownAt)) << "box at " << shownAt.x() << "," << shownAt.y();
    EXPECT_NEAR(shownAt.center().y(), owner.frameGeometry().center().y(), 1);
}

// A message naming a long path wraps within the screen, its buttons on it, and
// says the whole path.
TEST(DialogPlacement, AMessageWithALongPathFitsTheScreen) {
    const QString path =
        QStringLiteral("/photos/") + QString(300, u'L') + QStringLiteral("/") + QString(200, u'x');
    const QString text = QStringLiteral("Are you sure you wish to delete %1.jpg?").arg(path);
    QRect shownAt;
    QRect available;
    QString said;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownAt = box->frameGeometry();
        available = box->screen()->availableGeometry();
        said = box->text().remove(QChar(0x200B));
        box->reject();
    });
    QtMessageBoxes().show(nullptr, text, Buttons::yesNoDefaultNo);
    ASSERT_FALSE(shownAt.isEmpty());
    EXPECT_TRUE(available.contains(shownAt))
        << "box " << shownAt.width() << " wide on a screen " << available.width() << " wide";
    EXPECT_EQ(said, text);
}

// A box shown while a window of the program stays on top (the splash at start-up)
// opens above it, not hidden behind it.
TEST(DialogPlacement, AMessageBoxOpensAboveAWindowThatStaysOnTop) {
    QWidget splash(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.resize(200, 174);
    splash.show();
    bool onTop = false;
    QTimer::singleShot(0, [&] {
        auto* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->close();
    });
    QtMessageBoxes().show(nullptr, QStringLiteral("Important files are missing."), Buttons::ok);
    EXPECT_TRUE(onTop);
}

// A narrow box is wide enough for its title beside a title bar's buttons (an
// icon, minimise, maximise and close, each about as wide as the bar is high).
TEST(MessageBox, ANarrowBoxIsWideEnoughForItsTitle) {
    int width = 0;
    int titleRoom = 0;
    QTimer::singleShot(0, [&] {
        auto* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        titleRoom = metrics.horizontalAdvance(QStringLiteral("Kelvaro")) + 4 * metrics.height();
        width = box->width();
        box->close();
    });
    QtMessageBoxes().show(nullptr, QStringLiteral("Sure?"), Buttons::ok);
    ASSERT_GT(titleRoom, 0);
    EXPECT_GE(width, titleRoom);
}

// Enter answers with the default button; a question whose Yes cannot be undone
// answers No.
TEST(MessageBox, EnterPressesTheDefaultButton) {
    struct Case {
        Buttons buttons;
        Answer enter;
    };
    const Case cases[] = {{Buttons::ok, Answer::ok},
                          {Buttons::yesNo, Answer::yes},
                          {Buttons::yesNoCancel, Answer::yes},
                          {Buttons::yesNoDefaultNo, Answer::no}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.buttons));
        QTimer::singleShot(0, [] {
            auto* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(QtMessageBoxes().show(nullptr, QStringLiteral("Sure?"), c.buttons), c.enter);
    }
}

} // namespace
} // namespace kelvaro
