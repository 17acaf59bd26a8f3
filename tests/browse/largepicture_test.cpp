#include "browse/fileselection.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "support/peakmemory.h"
#include "support/picturebombs.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QFile>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Every size the image window's picture control takes from now on: each picture
// put into it sizes it.
class ShownSizes : public QObject {
public:
    explicit ShownSizes(QWidget& control) { control.installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            sizes.append(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
};

// A JPEG's blue, within its rounding.
bool isBlue(QRgb pixel) {
    return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) > 247;
}

// Every picture the control paints, as it paints it.
class PaintedPictures : public QObject {
public:
    explicit PaintedPictures(Label& control) : control_(control) {
        control.installEventFilter(this);
    }
    QList<QPixmap> pictures;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            pictures.append(control_.pixmap());
        return false;
    }

private:
    Label& control_;
};

// Lets every decode end and its result reach the windows, as the program's loop
// would in its own time.
void finishDecodes(RunningApp& app) {
    for (int round = 0; round < 3; ++round) {
        app.app->selection().readAhead().pictures().waitForDecodes();
        QTest::qWait(1);
    }
}

// A picture larger than the screen gives a window inside the screen, beside the
// main window, whose unscaled picture scrolls and can be dragged; a small picture
// after it gets the fit rule again.
TEST(LargePicture, WindowStaysOnScreenAndThePictureScrolls) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a_huge.jpg"), 3000, 2000);
    pictures.picture(QStringLiteral("b_small.jpg"), 150, 110);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    ASSERT_TRUE(waitWhileBusy());
    auto& image = *app.state().imageWindow();
    const auto available = image.screen()->availableGeometry();

    ASSERT_EQ(app.mainWindow().fileList().text(), QStringLiteral("a_huge.jpg"));
    EXPECT_EQ(image.pictureLabel().size(), QSize(3002, 2002)) << "never stretched";
    EXPECT_TRUE(available.contains(image.frameGeometry()));
    EXPECT_FALSE(image.frameGeometry().intersects(app.mainWindow().frameGeometry()));

    auto* view = image.findChild<QScrollArea*>(QStringLiteral("imgscroll"));
    ASSERT_NE(view, nullptr);
    auto& across = *view->horizontalScrollBar();
    auto& down = *view->verticalScrollBar();
    EXPECT_GT(across.maximum(), 0);
    EXPECT_GT(down.maximum(), 0);

    // Dragging the picture up and left shows more of its right and bottom, and is
    // no click: the full-screen view stays closed.
    dragOn(image.pictureLabel(), {200, 200}, {120, 150});
    EXPECT_EQ(across.value(), 80);
    EXPECT_EQ(down.value(), 50);
    EXPECT_FALSE(app.state().fullScreenOn());

    clickRow(app.mainWindow().fileList(), QStringLiteral("b_small.jpg"));
    EXPECT_EQ(image.size(), QSize(152, 112));
    EXPECT_EQ(across.value(), 0);
}

// A picture larger than the screen one way only scrolls that way: the window
// grows by the scroll bar the other way, and shows the picture whole across it.
TEST(LargePicture, APictureTooLargeOneWayScrollsOnlyThatWay) {
    RunningApp app;
    app.finishStartup();
    auto& image = *app.state().imageWindow();
    const auto available = image.screen()->availableGeometry().size();
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a_strip.jpg"), available.width() + 500, 40);
    pictures.picture(QStringLiteral("b_tower.jpg"), 40, available.height() + 500);
    app.walkTo(pictures.path());
    auto* view = image.findChild<QScrollArea*>(QStringLiteral("imgscroll"));
    ASSERT_NE(view, nullptr);
    auto& across = *view->horizontalScrollBar();
    auto& down = *view->verticalScrollBar();

    clickRow(app.mainWindow().fileList(), QStringLiteral("a_strip.jpg"));
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_GT(across.maximum(), 0);
    EXPECT_EQ(down.maximum(), 0);
    EXPECT_EQ(view->viewport()->height(), image.pictureLabel().height());

    clickRow(app.mainWindow().fileList(), QStringLiteral("b_tower.jpg"));
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_GT(down.maximum(), 0);
    EXPECT_EQ(across.maximum(), 0);
    EXPECT_EQ(view->viewport()->width(), image.pictureLabel().width());
}

// A large picture is decoded while the list goes on taking input: the busy pointer
// shows meanwhile, a second pick is handled at once, and the first pick's picture,
// overtaken, never shows whole: only its visible part did, meanwhile.
TEST(LargePicture, APickDuringADecodeIsHandledAndTheLastPickIsShown) {
    const struct {
        const char* second;
        QSize size;
    } cases[] = {
        {"b_small.jpg", {30, 20}},
        {"c_large.bmp", {3000, 2400}}, // QImageReader's decode cannot be stopped midway
        {"d_large.jpg", {5000, 3000}},
    };
    PictureFolder pictures;
    const QSize first(6000, 4000);
    pictures.picture(QStringLiteral("a_large.jpg"), first.width(), first.height(), Qt::blue);
    for (const auto& c : cases)
        pictures.picture(QString::fromLatin1(c.second), c.size.width(), c.size.height());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        RunningApp app;
        app.finishStartup();
        auto& list = app.mainWindow().fileList();
        auto& image = *app.state().imageWindow();
        app.walkTo(pictures.path());
        ASSERT_EQ(list.text(), QStringLiteral("a_large.jpg"));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "no busy pointer while decoding";
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_NE(image.pictureLabel().pixmap().size(), first) << "only the visible part shows yet";

        clickRow(list, QString::fromLatin1(c.second));
        const ShownSizes after(image.pictureLabel());
        ASSERT_TRUE(waitWhileBusy());
        finishDecodes(app);
        EXPECT_EQ(list.text(), QString::fromLatin1(c.second));
        EXPECT_EQ(image.pictureLabel().size(), c.size + QSize(2, 2));
        EXPECT_FALSE(after.sizes.contains(first + QSize(2, 2))) << "the overtaken pick showed";
        EXPECT_NE(image.pictureLabel().pixmap().size(), first);
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    }
}

// Down held through a folder of large pictures (auto-repeat, about 30 steps a
// second): the selected entry's picture is shown at the end and nothing older
// after it, and memory holds a few pictures, not one per step.
TEST(LargePicture, HoldingDownEndsOnTheSelectedPictureWithinAFewPictures) {
    PictureFolder pictures;
    constexpr int kCount = 12;
    const auto sizeOf = [](int k) { return QSize(3000 + 10 * k, 2000); };
    const auto nameOf = [](int k) {
        return QStringLiteral("p%1.jpg").arg(k, 2, 10, QLatin1Char('0'));
    };
    for (int k = 0; k < kCount; ++k)
        pictures.picture(nameOf(k), sizeOf(k).width(), sizeOf(k).height(),
                         QColor::fromHsv(k * 30, 200, 200));
    const qint64 onePicture = qint64(sizeOf(kCount).width()) * sizeOf(kCount).height() * 4;
    RunningApp app;
    app.finishStartup();
    auto& list = app.mainWindow().fileList();
    auto& image = *app.state().imageWindow();

    std::optional<ShownSizes> afterRelease;
    const auto growth = peakGrowth([&] {
        app.walkTo(pictures.path());
        for (int k = 1; k < kCount; ++k) {
            pressKey(list, Qt::Key_Down);
            QTest::qWait(33);
        }
        afterRelease.emplace(image.pictureLabel());
        ASSERT_TRUE(waitWhileBusy());
        finishDecodes(app);
    });
    const auto last = sizeOf(kCount - 1) + QSize(2, 2);
    ASSERT_EQ(list.text(), nameOf(kCount - 1));
    EXPECT_EQ(image.pictureLabel().size(), last);
    for (const auto& size : afterRelease->sizes)
        EXPECT_EQ(size, last) << "an older pick showed after the last one";
    ASSERT_TRUE(growth.has_value());
    // The shown picture, the one read ahead, two decodes at most.
    EXPECT_LT(*growth, 5 * onePicture) << *growth / onePicture << " pictures";
}

// A picture whose header declares more than it holds (20000 x 20000 from a few
// bytes) is picked: the same message as any unreadable picture, the shown picture
// stays, and memory is not spent on it.
TEST(LargePicture, ABombPickedCannotBeViewedAndCostsNoMemory) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    {
        QFile bomb(pictures.file(QStringLiteral("b_bomb.jpg")));
        ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
        bomb.write(jpegDeclaring({20000, 20000}));
    }
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& image = *app.state().imageWindow();
    ASSERT_EQ(image.pictureLabel().size(), QSize(32, 22));
    const auto growth = peakGrowth([&] {
        clickRow(app.mainWindow().fileList(), QStringLiteral("b_bomb.jpg"));
        ASSERT_TRUE(waitWhileBusy());
        finishDecodes(app);
    });
    EXPECT_EQ(app.doubles.messages->texts,
              QStringList{QStringLiteral("This image cannot be viewed.")});
    EXPECT_EQ(image.pictureLabel().size(), QSize(32, 22));
    ASSERT_TRUE(growth.has_value());
    EXPECT_LT(*growth, 64 << 20);
}

// A 24-megapixel picture picked: the part the window shows is painted while the
// rest is decoded, then the whole picture is in its place.
TEST(LargePicture, TheVisiblePartIsPaintedFirstThenTheWholePicture) {
    PictureFolder pictures;
    const QSize whole(6000, 4000);
    // Two entries before it, so that it is not the one read ahead.
    pictures.picture(QStringLiteral("a_small.jpg"), 30, 20);
    pictures.picture(QStringLiteral("b_small.jpg"), 30, 20);
    pictures.picture(QStringLiteral("c_large.jpg"), whole.width(), whole.height(), Qt::blue);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    ASSERT_TRUE(waitWhileBusy());
    finishDecodes(app);
    auto& image = *app.state().imageWindow();
    const auto visible = image.visibleRegion(whole);
    ASSERT_FALSE(visible.isEmpty());
    ASSERT_LT(visible.width() * visible.height(), whole.width() * whole.height() / 4);

    const PaintedPictures painted(image.pictureLabel());
    clickRow(app.mainWindow().fileList(), QStringLiteral("c_large.jpg"));
    ASSERT_TRUE(waitWhileBusy());
    finishDecodes(app);

    ASSERT_GE(painted.pictures.size(), 2);
    const auto first = painted.pictures.front().toImage();
    EXPECT_EQ(first.size(), visible.size());
    EXPECT_TRUE(isBlue(first.pixel(visible.width() / 2, visible.height() / 2)));
    const auto last = painted.pictures.back().toImage();
    ASSERT_EQ(last.size(), whole);
    EXPECT_TRUE(isBlue(last.pixel(whole.width() - 1, whole.height() - 1)));
    EXPECT_EQ(image.pictureLabel().size(), whole + QSize(2, 2));
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

// A large picture corrupt below the part the window shows: that part may show
// while the rest is decoded, but the pick ends as any unreadable picture does,
// with the message and the picture shown before it back in place.
TEST(LargePicture, DamagedBelowTheVisiblePartCannotBeViewedAndLeavesNothingHalf) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a_small.jpg"), 150, 110);
    pictures.picture(QStringLiteral("b_small.jpg"), 30, 20);
    pictures.picture(QStringLiteral("c_cut.jpg"), 6000, 4000, Qt::blue);
    {
        // An end marker two thirds into the file, inside its scan.
        QFile cut(pictures.file(QStringLiteral("c_cut.jpg")));
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cut.seek(cut.size() * 2 / 3));
        ASSERT_EQ(cut.write("\xff\xd9"), 2);
    }
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    ASSERT_TRUE(waitWhileBusy());
    finishDecodes(app);
    auto& image = *app.state().imageWindow();
    ASSERT_EQ(image.pictureLabel().size(), QSize(152, 112));

    const PaintedPictures painted(image.pictureLabel());
    const ShownSizes shown(image.pictureLabel());
    clickRow(app.mainWindow().fileList(), QStringLiteral("c_cut.jpg"));
    // The click's own event handling may already have taken the failure of the
    // whole decode, on a busy machine: the part was in place before it either way.
    EXPECT_TRUE(shown.sizes.contains(QSize(6002, 4002))) << "the visible part shows meanwhile";
    ASSERT_TRUE(waitWhileBusy());
    finishDecodes(app);

    EXPECT_EQ(app.doubles.messages->texts,
              QStringList{QStringLiteral("This image cannot be viewed.")});
    EXPECT_EQ(image.pictureLabel().size(), QSize(152, 112));
    EXPECT_EQ(image.pictureLabel().pixmap().size(), QSize(150, 110));
    EXPECT_EQ(image.size(), QSize(152, 112));
    ASSERT_FALSE(painted.pictures.isEmpty());
    EXPECT_EQ(painted.pictures.back().size(), QSize(150, 110));
}

// The next picture, a large one, is read ahead as the part the window shows, a
// screenful rather than its whole decode; stepping to it shows that part at once,
// and the whole picture follows.
TEST(LargePicture, TheNextLargePictureIsReadAheadAsItsVisiblePartOnly) {
    PictureFolder pictures;
    const QSize whole(6000, 4000);
    pictures.picture(QStringLiteral("a_small.jpg"), 30, 20);
    pictures.picture(QStringLiteral("b_large.jpg"), whole.width(), whole.height(), Qt::blue);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    ASSERT_TRUE(waitWhileBusy());
    finishDecodes(app);
    auto& image = *app.state().imageWindow();
    auto& list = app.mainWindow().fileList();
    auto& ahead = app.app->selection().readAhead().pictures();
    const auto visible = image.visibleRegion(whole);
    ASSERT_FALSE(visible.isEmpty());
    // The shown small picture and the next one's visible part.
    EXPECT_EQ(ahead.heldPictures(), 2);
    EXPECT_EQ(ahead.heldBytes(), qint64(visible.width()) * visible.height() * 4 + 30 * 20 * 4);

    pressKey(list, Qt::Key_Down);
    ASSERT_EQ(list.text(), QStringLiteral("b_large.jpg"));
    EXPECT_EQ(image.pictureLabel().pixmap().size(), visible.size()) << "the part read ahead shows";
    EXPECT_EQ(image.pictureLabel().size(), whole + QSize(2, 2));
    ASSERT_TRUE(waitWhileBusy());
    finishDecodes(app);
    const auto shown = image.pictureLabel().pixmap().toImage();
    ASSERT_EQ(shown.size(), whole);
    EXPECT_TRUE(isBlue(shown.pixel(whole.width() - 1, whole.height() - 1)));
}

} // namespace
} // namespace kelvaro::testing
