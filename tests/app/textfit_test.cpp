// Every text of every window reads whole: each window is opened as a person opens
// it and every label, button, check box and radio button in it is measured in its
// own font against the room its control gives the text. The test program also runs
// at 125 % (see CMakeLists.txt); the first test makes sure it really does.

#include "app/dialogfont.h"
#include "app/splashwindow.h"
#include "core/passwordhash.h"
#include "fixtures.h"
#include "input.h"
#include "package/packagerecord.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "ui/fullscreenwindow.h"
#include "ui/mainwindow.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

QString describe(const QWidget& control, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(control.objectName(), text);
}

QString sizes(QSize needed, QRect room) {
    return QStringLiteral("needs %1 x %2, has %3 x %4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// Where a label draws its plain text: its contents less its margin and, on the
// sides it is aligned to, its indent (half an "x" when it has a frame and no
// indent of its own), as QLabel lays it out.
QRect labelRoom(const QLabel& label) {
    auto room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                              -label.margin());
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label.margin();
    if (indent > 0) {
        const auto align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

// A failure text when the label's text does not fit, else nothing. A wrapped text
// is laid out in lines at the label's width as its painting does: its widest line
// (a word longer than the width sticks out) and its lines' height must fit.
QString labelFit(const QLabel& label) {
    const auto text = label.text();
    if (text.isEmpty())
        return {};
    if (label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return describe(label, text) +
               QStringLiteral(" is rich text, which this walk cannot measure");
    const auto room = labelRoom(label);
    int flags = int(label.alignment());
    if (label.wordWrap())
        flags |= Qt::TextWordWrap;
    const auto needed = label.fontMetrics().boundingRect(room, flags, text).size();
    if (needed.width() > room.width() || needed.height() > room.height())
        return describe(label, text) + QStringLiteral(": ") + sizes(needed, room);
    return {};
}

// The same for a button, a check box or a radio button: its text must fit the
// part of the control the style keeps for the text.
QString buttonFit(const QAbstractButton& button) {
    const auto text = button.text();
    if (text.isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement part = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        part = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        part = QStyle::SE_RadioButtonContents;
    else if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->autoDefault() || push->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    }
    const auto room = button.style()->subElementRect(part, &option, &button);
    auto needed = button.fontMetrics().size(Qt::TextShowMnemonic, text);
    if (!button.icon().isNull())
        needed.rwidth() += button.iconSize().width() + 4;
    if (needed.width() > room.width() || needed.height() > room.height())
        return describe(button, text) + QStringLiteral(": ") + sizes(needed, room);
    return {};
}

// Whether the widget lies in something that scrolls its contents by design.
bool scrolled(const QWidget& widget, const QWidget& window) {
    for (auto* up = widget.parentWidget(); up && up != &window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up))
            return true;
    }
    return false;
}

// Every text of the window's shown controls that does not fit, and every shown
// control that does not lie wholly inside its window and its parent.
QStringList unfit(QWidget& window) {
    QStringList failures;
    for (auto* control : window.findChildren<QWidget*>()) {
        // Dialogs owned by the window are windows of their own.
        if (control->window() != &window || !control->isVisibleTo(&window) ||
            scrolled(*control, window))
            continue;
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        if (!window.rect().contains(inWindow) ||
            !control->parentWidget()->rect().contains(control->geometry()))
            failures << describe(*control, QString()) +
                            QStringLiteral(" lies outside its window or parent");
        QString fit;
        if (const auto* label = qobject_cast<const QLabel*>(control))
            fit = labelFit(*label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            fit = buttonFit(*button);
        if (!fit.isEmpty())
            failures << fit;
    }
    return failures;
}

// Walks the window and fails with each text that does not fit.
void expectTextsFit(QWidget* window, const char* opened) {
    ASSERT_NE(window, nullptr) << opened << " opened no window";
    ASSERT_TRUE(window->isVisible()) << opened;
    QCoreApplication::processEvents();
    for (const auto& failure : unfit(*window))
        ADD_FAILURE() << opened << ": " << window->objectName().toStdString() << ": "
                      << failure.toStdString();
}

// The environment of this run of the test program: 100 %, or 125 % given as a
// scale factor or as a font DPI of 120 with the windows unscaled.
double asked() {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    if (qEnvironmentVariableIsSet("QT_FONT_DPI"))
        return qEnvironmentVariableIntValue("QT_FONT_DPI") / 96.0;
    return 1.0;
}

TEST(TextFit, RunsAtTheScaleItsEnvironmentAsksWithTheDialogFont) {
    RunningApp app;
    const auto* screen = app.mainWindow().screen();
    ASSERT_NE(screen, nullptr);
    const auto scale = asked();
    // Point sizes follow the desktop: the platform really measures fonts larger.
    QFont eightPoint(QStringLiteral("Liberation Sans"));
    eightPoint.setPointSize(8);
    const double pointPixels = QFontInfo(eightPoint).pixelSize() * screen->devicePixelRatio();
    EXPECT_NEAR(pointPixels, 8 * 96 / 72.0 * scale, 1.0);
    EXPECT_NEAR(screen->logicalDotsPerInch() * screen->devicePixelRatio(), 96 * scale, 0.5);

    // The program's windows use the dialog font, found on this machine, in pixels
    // that scale with the windows.
    const QFontInfo used(app.mainWindow().fileList().font());
    EXPECT_EQ(used.family(), dialogFont().family());
    EXPECT_EQ(used.pixelSize(), dialogFont().pixelSize());
}

// The pictures, in a folder with a short path: the main window's path label
// shows it whole (a longer one is shown by its end, as the browser tests check).
class Pictures {
public:
    Pictures() : dir_(QDir::tempPath() + QStringLiteral("/kv-XXXXXX")) {}
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir dir_;
};

// One way a person brings up a window, and the window it brings up.
struct Opening {
    const char* name;
    bool passwordSet;
    bool afterStartup;
    std::function<QWidget*(RunningApp&, Pictures&)> open;
};

const QString kPicture = QStringLiteral("a.jpg");
const QString kPackage = QStringLiteral("p.kvf");

// The main window on the picture folder with the picture picked.
MainWindow& onPicture(RunningApp& app, Pictures& pictures) {
    app.walkTo(pictures.path());
    clickRow(app.mainWindow().fileList(), kPicture);
    return app.mainWindow();
}

// An entry of a package on a server that is not there: its login or password is
// asked before anything is fetched.
PackageRecord packageEntry(const char* name, bool login, bool mature) {
    PackageRecord entry;
    entry.imageUrl = "http://127.0.0.1:9/a.png";
    entry.imageName = name;
    entry.homeUrl = "http://home.example/";
    entry.loginRequired = login;
    entry.mature = mature;
    return entry;
}

// Picks the package's entry of that name, which brings up its login or password.
QWidget* pickInPackage(RunningApp& app, Pictures& pictures, const QString& entry,
                       const char* window) {
    auto& main = onPicture(app, pictures);
    clickRow(main.fileList(), kPackage);
    clickRow(main.packageList(), entry);
    return shownWindow(window);
}

QWidget* byShortcut(RunningApp& app, Pictures& pictures, QAction* item, const char* window) {
    pressShortcut(onPicture(app, pictures), item->shortcut());
    return shownWindow(window);
}

// Each row starts the program afresh and brings up one window as a person does.
const Opening kOpenings[] = {
    Opening{"splash", false, false,
            [](RunningApp&, Pictures&) -> QWidget* { return shownWindow<SplashWindow>(); }},
    Opening{
        "main", false, true,
        [](RunningApp& app, Pictures& pictures) -> QWidget* { return &onPicture(app, pictures); }},
    Opening{"image", false, true,
            [](RunningApp& app, Pictures& pictures) -> QWidget* {
                onPicture(app, pictures);
                return shownWindow("imageform");
            }},
    // The longest of the notes the info label gives.
    Opening{"savenote", false, true,
            [](RunningApp& app, Pictures& pictures) -> QWidget* {
                auto& main = onPicture(app, pictures);
                pressShortcut(main, main.menuItem(MenuItem::savePackagePicture).shortcut());
                EXPECT_FALSE(main.infoLabel().caption().isEmpty());
                return &main;
            }},
    Opening{"about", false, true,
            [](RunningApp& app, Pictures& pictures) -> QWidget* {
                pressShortcut(onPicture(app, pictures),
                              app.mainWindow().menuItem(MenuItem::about).shortcut());
                EXPECT_TRUE(child<Label>(app.app->splash(), "Label2").isVisible());
                return shownWindow<SplashWindow>();
            }},
    Opening{"options", false, true,
            [](RunningApp& app, Pictures& pictures) {
                return byShortcut(app, pictures, &app.mainWindow().menuItem(MenuItem::options),
                                  "frmoptions");
            }},
    Opening{"optionspassword", true, true,
            [](RunningApp& app, Pictures& pictures) {
                return byShortcut(app, pictures, &app.mainWindow().menuItem(MenuItem::options),
                                  "frmpassword");
            }},
    Opening{"rename", false, true,
            [](RunningApp& app, Pictures& pictures) {
                return byShortcut(app, pictures, &app.mainWindow().menuItem(MenuItem::rename),
                                  "frmrename");
            }},
    Opening{"describe", false, true,
            [](RunningApp& app, Pictures& pictures) -> QWidget* {
                clickOn(onPicture(app, pictures).infoLabel());
                return shownWindow("frmdescribe");
            }},
    Opening{"search", false, true,
            [](RunningApp& app, Pictures& pictures) {
                return byShortcut(app, pictures, &app.mainWindow().menuItem(MenuItem::search),
                                  "frmsearch");
            }},
    Opening{"createkvf", false, true,
            [](RunningApp& app, Pictures& pictures) {
                return byShortcut(app, pictures,
                                  &app.mainWindow().menuItem(MenuItem::createPackage),
                                  "frmkvfsave");
            }},
    Opening{"login", false, true,
            [](RunningApp& app, Pictures& pictures) {
                return pickInPackage(app, pictures, QStringLiteral("locked"), "frmLogin");
            }},
    Opening{"maturepassword", true, true,
            [](RunningApp& app, Pictures& pictures) {
                return pickInPackage(app, pictures, QStringLiteral("mature"), "frmpassword");
            }},
    Opening{"fullscreen", false, true,
            [](RunningApp& app, Pictures& pictures) -> QWidget* {
                pressShortcut(onPicture(app, pictures),
                              app.mainWindow().menuItem(MenuItem::slideShow).shortcut());
                return &app.app->fullScreen();
            }},
    Opening{"manual", false, true,
            [](RunningApp& app, Pictures& pictures) {
                return byShortcut(app, pictures, &app.mainWindow().menuItem(MenuItem::manual),
                                  "helpwindow");
            }},
};

TEST(TextFit, EveryTextOfEveryWindowFitsItsControl) {
    for (const auto& opening : kOpenings) {
        SCOPED_TRACE(opening.name);
        Pictures pictures;
        writePicture(pictures.file(kPicture), 40, 30);
        ASSERT_TRUE(
            writePackage(toFsPath(pictures.file(kPackage)),
                         {packageEntry("locked", true, false), packageEntry("mature", false, true)})
                .ok());
        auto settings = ProgramFolder::defaultSettings();
        if (opening.passwordSet)
            settings.password = hashPassword(QStringLiteral("secret")).toStdString();
        RunningApp app(QString(), settings);
        if (opening.afterStartup) {
            app.finishStartup();
            ASSERT_TRUE(app.mainWindow().isEnabled());
        }
        expectTextsFit(opening.open(app, pictures), opening.name);
    }
}

} // namespace
} // namespace kelvaro::testing
