#include "platform/label.h"
#include "platform/listbox.h"
#include "showtrace.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A click on the picture opens the view over the whole screen of the main window,
// the picture centred; a click or Esc leaves it.
TEST(FullScreenView, CoversTheScreenAndClosesByClickOrEsc) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 40, 30, QColor(0, 200, 0));
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& view = *app.state().fullScreenWindow();
    const auto screen = app.mainWindow().screen()->geometry();

    const std::function<void()> leave[] = {
        [&] { clickOn(view); },
        [&] { pressKey(view, Qt::Key_Escape); },
    };
    for (const auto& way : leave) {
        clickOn(app.state().imageWindow()->pictureLabel());
        ASSERT_TRUE(view.isVisible());
        EXPECT_TRUE(app.state().fullScreenOn());
        EXPECT_EQ(view.geometry(), screen);
        const auto shown = view.grab().toImage();
        EXPECT_EQ(shown.pixelColor(screen.width() / 2, screen.height() / 2), QColor(0, 200, 0));
        EXPECT_NE(shown.pixelColor(screen.width() / 2 - 30, screen.height() / 2), QColor(0, 200, 0))
            << "the picture keeps its own size";
        EXPECT_FALSE(app.mainWindow().isEnabled());

        way();
        EXPECT_FALSE(view.isVisible());
        EXPECT_FALSE(app.state().fullScreenOn());
        EXPECT_TRUE(app.mainWindow().isEnabled());
        EXPECT_TRUE(app.state().imageWindow()->isEnabled());
    }
}

// The keys every viewer has step through the file list's pictures in the view;
// during a show they step the show, and the picture stepped to gets the show's
// whole interval.
TEST(FullScreenView, KeysStepThroughThePictures) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 40, 30);
    pictures.picture(QStringLiteral("b.jpg"), 50, 30);
    pictures.picture(QStringLiteral("c.jpg"), 60, 30);
    auto settings = ProgramFolder::defaultSettings();
    settings.seconds = "1";
    settings.firstimage = "0";
    RunningApp app(QString(), settings);
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& view = *app.state().fullScreenWindow();
    auto& main = app.mainWindow();
    const struct {
        int key;
        const char* shown; // the file list's selection and the view's picture
        int width;
    } keys[] = {
        {Qt::Key_Right, "b.jpg", 50},     {Qt::Key_Space, "c.jpg", 60},
        {Qt::Key_PageDown, "c.jpg", 60},  {Qt::Key_Home, "a.jpg", 40},
        {Qt::Key_Left, "a.jpg", 40},      {Qt::Key_End, "c.jpg", 60},
        {Qt::Key_Backspace, "b.jpg", 50}, {Qt::Key_PageUp, "a.jpg", 40},
    };
    const auto stepAll = [&] {
        for (const auto& k : keys) {
            SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
            pressKey(view, k.key);
            ASSERT_TRUE(waitWhileBusy());
            EXPECT_TRUE(view.isVisible());
            EXPECT_EQ(main.fileList().text(), QString::fromLatin1(k.shown));
            EXPECT_EQ(view.pictureLabel().width(), k.width);
        }
    };
    {
        SCOPED_TRACE("opened from the picture");
        clickOn(app.state().imageWindow()->pictureLabel());
        ASSERT_TRUE(view.isVisible());
        stepAll();
        pressKey(view, Qt::Key_Escape);
    }
    {
        SCOPED_TRACE("in a show");
        pressShortcut(main, main.menuItem(MenuItem::slideShow).shortcut());
        ASSERT_TRUE(view.isVisible());
        stepAll();
        // Well into the second a picture stays, a step gives b.jpg a whole second:
        // the show's own step does not come 0.3 s later, but after the second.
        QTest::qWait(700);
        pressKey(view, Qt::Key_Right);
        QTest::qWait(600);
        EXPECT_EQ(main.fileList().text(), QStringLiteral("b.jpg"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return main.fileList().text() == "c.jpg"; }, 1500));
        EXPECT_TRUE(app.state().slideshowOn(SlideShowKind::folder));
        pressKey(view, Qt::Key_Escape);
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

// Every picture a control paints, with where it stands, as it paints it.
class PaintedParts : public QObject {
public:
    explicit PaintedParts(Label& control) : control_(control) { control.installEventFilter(this); }
    QList<std::pair<QSize, QPoint>> parts;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            parts.append({control_.pixmap().size(), control_.pos()});
        return false;
    }

private:
    Label& control_;
};

// A slide show reaching a picture too large to be read ahead shows its middle,
// a screenful, where it stands in the centred picture, and then the whole one.
TEST(FullScreenView, ALargePictureShowsItsMiddleFirstThenTheWhole) {
    const QSize whole(8200, 5000); // over what the read-ahead takes on
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a_small.jpg"), 30, 20);
    pictures.picture(QStringLiteral("b_large.jpg"), whole.width(), whole.height(), Qt::blue);
    // Started on the small picture, the show's one step comes after long enough
    // a time for the large picture's whole decode.
    auto settings = showSettings("0", "0");
    settings.seconds = "4";
    RunningApp app(QString(), settings);
    app.finishStartup();
    app.walkTo(pictures.path());
    clickRow(app.mainWindow().fileList(), QStringLiteral("a_small.jpg"));
    auto& view = *app.state().fullScreenWindow();
    const PaintedParts painted(view.pictureLabel());

    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::slideShow).shortcut());
    const auto wholeShown = [&] {
        return std::any_of(painted.parts.begin(), painted.parts.end(),
                           [&](const auto& part) { return part.first == whole; });
    };
    EXPECT_TRUE(QTest::qWaitFor(wholeShown, 60000));
    pressKey(view, Qt::Key_Escape);

    const QSize screen = app.mainWindow().screen()->geometry().size();
    const QPoint wholeAt((screen.width() - whole.width()) / 2,
                         (screen.height() - whole.height()) / 2);
    const auto middle = std::find_if(painted.parts.begin(), painted.parts.end(),
                                     [&](const auto& part) { return part.first == screen; });
    ASSERT_NE(middle, painted.parts.end()) << "no screenful was painted before the whole picture";
    const QPoint middleAt((whole.width() - screen.width()) / 2,
                          (whole.height() - screen.height()) / 2);
    EXPECT_EQ(middle->second, wholeAt + middleAt);
    const auto wholePainted = std::find_if(middle, painted.parts.end(),
                                           [&](const auto& part) { return part.first == whole; });
    ASSERT_NE(wholePainted, painted.parts.end()) << "the whole picture never followed";
    EXPECT_EQ(wholePainted->second, wholeAt);
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

} // namespace
} // namespace kelvaro::testing
