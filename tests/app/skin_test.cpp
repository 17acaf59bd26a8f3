/*
 * Checks how the colours and pictures a user puts in the custom folder end up on the program's
 * windows. The fixture tests call loadSkin, which fills the colours held in the shared state, and
 * then applySkin, which lays them on the controls of a window by tag. The start-up tests instead
 * write the skin files before the program runs, then open its windows by clicks and shortcuts.
 * Both kinds read the result back from palettes, and the start-up tests also count pixels in the
 * drawn controls. Skin files must be on disk before the load that should see them.
 */
#include "fixtures.h"
#include "input.h"
#include "package/packagerecord.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"
#include "ui/skin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace kelvaro::testing {
namespace {

// Skin colours carry red in the lowest byte and blue in the highest. 0xFF0000 therefore becomes
// pure blue, 0x00FFFF becomes yellow, and a plain 255 becomes red.
QColor bgr(std::uint32_t value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// How many pixels of the control, as it is drawn on screen, have that colour, or
// one within `tolerance` in each channel: smoothed text edges and the shading of
// a button move a little from the colour itself.
int pixelsOf(QWidget& control, QColor colour, int tolerance = 0) {
    // grab() renders the widget together with its children, so whatever lies on top of a
    // background counts in the picture too.
    const auto image = control.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto seen = image.pixelColor(x, y);
            // The three channels are compared separately. Against pure blue with tolerance 100, a
            // smoothed pixel (90, 90, 255) counts and (120, 120, 255) does not.
            count += std::abs(seen.red() - colour.red()) <= tolerance &&
                             std::abs(seen.green() - colour.green()) <= tolerance &&
                             std::abs(seen.blue() - colour.blue()) <= tolerance
                         ? 1
                         : 0;
        }
    }
    return count;
}

// Returns nothing because ASSERT_TRUE needs a void function, and a failure leaves only this
// helper. The file is closed when the QFile goes out of scope, so the content is written out by
// the time the caller continues.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A window as the dialogs are built: labels, lists, check boxes and buttons with
// their tags, and controls the skin must not reach.
struct SkinnedWindow {
    // Declared first because the controls below take it as their parent. It owns them and deletes
    // them with itself, which is why the plain pointers need no clean-up.
    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("label"), &window);
    QListWidget* list = new QListWidget(&window);
    QCheckBox* check = new QCheckBox(QStringLiteral("check"), &window);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &window);
    QLabel* capitalTag = new QLabel(QStringLiteral("capital"), &window);
    QLabel* untagged = new QLabel(QStringLiteral("plain"), &window);

    SkinnedWindow() {
        setTag(*label, "text");
        setTag(*list, "form");
        setTag(*check, "form");
        setTag(*button, "button");
        // Differs from the label's tag only in its capital letter. The colour test expects this
        // label to keep its design colour, so tag values are matched case-sensitively.
        capitalTag->setProperty("Tag", QStringLiteral("Text"));
    }
};

// Takes the colours out of a window's palettes by value, so two windows can be compared field by
// field. The role depends on the kind of control: labels and check boxes write in WindowText, a
// list writes in Text on Base, and a button's face is Button.
struct Palettes {
    QColor labelFore, listBack, listFore, checkFore, buttonBack, capitalFore, untaggedFore;
    explicit Palettes(const SkinnedWindow& w)
        : labelFore(w.label->palette().color(QPalette::WindowText)),
          listBack(w.list->palette().color(QPalette::Base)),
          listFore(w.list->palette().color(QPalette::Text)),
          checkFore(w.check->palette().color(QPalette::WindowText)),
          buttonBack(w.button->palette().color(QPalette::Button)),
          capitalFore(w.capitalTag->palette().color(QPalette::WindowText)),
          untaggedFore(w.untagged->palette().color(QPalette::WindowText)) {}
};

// The member order matters: the state is built from the folder's path and the platform doubles, so
// both must exist before it and outlive it.
class Skin : public ::testing::Test {
protected:
    ProgramFolder folder;
    TestPlatform doubles = makeTestPlatform();
    AppState m{folder.path(), doubles.platform};

    // Opening with WriteOnly truncates the file, so nothing of an earlier skin is left behind.
    // QFile does not create folders, so custom must already exist in the program folder.
    void writeSkin(const QByteArray& content) {
        QFile file(folder.file(QStringLiteral("custom/custom.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

// A window that never meets the skin supplies the expected colour wherever a case names none. This
// keeps the test independent of the desktop's own palette.
TEST_F(Skin, ColoursGoToControlsByTheirTagOnly) {
    const SkinnedWindow designed;
    const Palettes design(designed);
    // An empty optional means the design colour must survive. The rows fix how values are read: a
    // word such as red gives black, "255, 0, 0" counts only its first number and gives red, and
    // &H1000000, one past the largest 24-bit value, sets nothing.
    const struct {
        const char* skin;
        bool buttons;
        std::optional<QColor> text, formback, formtext, button;
    } cases[] = {
        {"text: &HFF0000", true, bgr(0xFF0000), {}, {}, {}},
        {"button: &H808080", true, {}, {}, {}, bgr(0x808080)},
        {"button: &H808080", false, {}, {}, {}, {}},
        {"text: red", true, bgr(0), {}, {}, {}},
        {"text: 255, 0, 0", true, bgr(255), {}, {}, {}},
        {"text: &H1000000", true, {}, {}, {}, {}},
        {"; dark skin\ntext: &H00FFFF\nformback: &H404040\nformtext: &HFFFFFF\n"
         "button: &H808080\n",
         true, bgr(0x00FFFF), bgr(0x404040), bgr(0xFFFFFF), bgr(0x808080)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        // Clears the colours of the previous row, so that a key missing from the next file cannot
        // be answered by an old value.
        m.setSkinColours({});
        writeSkin(c.skin);
        loadSkin(m);
        // A palette set on a widget stays there, so each row needs controls that have not been
        // coloured yet.
        SkinnedWindow w;
        // No picture of that name is in the folder, so only the colours are at work. With the last
        // argument false, the button line of the skin is passed over and the button keeps its
        // design colour.
        applySkin(m, w.window, QStringLiteral("none.bmp"), c.buttons);
        const Palettes now(w);
        EXPECT_EQ(now.labelFore, c.text.value_or(design.labelFore));
        EXPECT_EQ(now.listBack, c.formback.value_or(design.listBack));
        EXPECT_EQ(now.listFore, c.formtext.value_or(design.listFore));
        EXPECT_EQ(now.checkFore, c.formtext.value_or(design.checkFore));
        EXPECT_EQ(now.buttonBack, c.button.value_or(design.buttonBack));
        EXPECT_EQ(now.capitalFore, design.capitalFore);
        EXPECT_EQ(now.untaggedFore, design.untaggedFore);
    }
}

TEST_F(Skin, WithoutASkinFileNoColourIsSet) {
    // A colour is put in beforehand to show that loading with no custom.txt leaves the state as it
    // was, neither clearing it nor filling in defaults.
    m.setSkinColours({QStringLiteral("&HFF"), {}, {}, {}});
    loadSkin(m);
    EXPECT_EQ(m.skinColours().text, QStringLiteral("&HFF"));
    EXPECT_TRUE(m.skinColours().button.isEmpty());
}

// The built-in picture is 8 by 8 and red, the custom one 20 by 10 and green, so size and colour
// each tell which of the two ended up on the window.
TEST_F(Skin, BackgroundPictureReplacesTheBuiltInOneOnlyWhenReadable) {
    QPixmap builtIn(8, 8);
    builtIn.fill(Qt::red);
    QImage green(20, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(folder.file(QStringLiteral("custom/formgood.bmp")), "BMP"));
    QFile broken(folder.file(QStringLiteral("custom/formbroken.bmp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing writes the buffered bytes to disk before applySkin tries to read them as a picture.
    broken.close();

    const struct {
        const char* file;
        QColor shown;
        QSize size;
    } cases[] = {
        {"formgood.bmp", Qt::green, {20, 10}},
        {"formbroken.bmp", Qt::red, {8, 8}},
        {"formmissing.bmp", Qt::red, {8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QWidget window;
        // The built-in picture goes on first, as the skin either replaces it or leaves it
        // standing.
        setBackgroundPicture(window, builtIn);
        applySkin(m, window, QString::fromLatin1(c.file));
        // The background is held as the texture of the Window brush. Without a texture the image
        // is null and its size is zero, so the size assertion ends the test before a pixel is
        // asked for.
        const auto picture = window.palette().brush(QPalette::Window).textureImage();
        ASSERT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.pixelColor(1, 1), c.shown);
    }
}

TEST(SkinAtStartup, MainWindowTakesTextColourAndPictureButNoButtonColour) {
    // Passed to RunningApp as its preparation step, so the files are in the program folder before
    // start-up looks for a skin.
    const auto writeSkin = [](const ProgramFolder& folder) {
        writeFile(folder.file(QStringLiteral("custom/custom.txt")),
                  "text: &HFF0000\nformback: &H404040\n");
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        EXPECT_TRUE(picture.save(folder.file(QStringLiteral("custom/formmain.bmp")), "BMP"));
    };
    RunningApp app(QString(), ProgramFolder::defaultSettings(), {}, writeSkin);
    ASSERT_TRUE(app.started);
    auto& w = app.mainWindow();
    // The skin names the controls by their object names.
    auto& path = child<Label>(w, "filepath");
    auto& folders = child<ListBox>(w, "dirlist");
    // The skin's &HFF0000 is blue because its highest byte is blue.
    EXPECT_EQ(path.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(child<Label>(w, "txtdata").palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(folders.palette().color(QPalette::Base), bgr(0x404040));
    EXPECT_EQ(child<ListBox>(w, "filelist").palette().color(QPalette::Base), bgr(0x404040));
    // The main window carries its background on the central widget, not on the window itself.
    const auto background = w.centralWidget()->palette().brush(QPalette::Window).textureImage();
    ASSERT_EQ(background.size(), QSize(30, 40));
    EXPECT_EQ(background.pixelColor(0, 0), QColor(Qt::yellow));

    // What a person sees: the path in blue, the lists on dark grey, the picture behind.
    EXPECT_GT(pixelsOf(path, Qt::blue, 100), 0);
    // A list paints its rows in its viewport. Text and selection take some of the area, so more
    // than half in the exact background colour is enough.
    EXPECT_GT(pixelsOf(*folders.viewport(), bgr(0x404040)),
              folders.viewport()->width() * folders.viewport()->height() / 2);
    EXPECT_GT(pixelsOf(*w.centralWidget(), Qt::yellow), 0);
}

// Every window the skin reaches, opened as the user opens it, takes the colours
// by Tag and its own background picture.
TEST(SkinAtStartup, EveryWindowOfTheSkinTakesItsColoursAndPicture) {
    // The colours differ from row to row, so a window that took another window's picture fails the
    // check.
    const struct {
        const char* window;
        const char* picture;
        QColor colour;
    } windows[] = {
        {"frmdescribe", "formdescribe.bmp", Qt::darkRed},
        {"frmsearch", "searchform.bmp", Qt::darkGreen},
        {"frmoptions", "formoptions.bmp", Qt::darkBlue},
        {"frmpassword", "passwordform.bmp", Qt::darkCyan},
        {"frmkvfsave", "formcreatekvf.bmp", Qt::darkMagenta},
        {"frmrename", "renameform.bmp", Qt::darkYellow},
        {"frmLogin", "formlogin.bmp", Qt::gray},
    };
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    ASSERT_TRUE(
        writePackage(toFsPath(pictures.file(QStringLiteral("locked.kvf"))),
                     {{1, "http://127.0.0.1:9/a.jpg", "a", "", "", false, "", "", true, false}})
            .ok());

    const auto writeSkin = [&](const ProgramFolder& folder) {
        const auto custom = [&](const char* name) {
            return folder.file(QStringLiteral("custom/") + QLatin1String(name));
        };
        writeFile(custom("custom.txt"), "text: &HFF0000\nbutton: &H00FF00\n");
        for (const auto& w : windows) {
            QImage picture(24, 16, QImage::Format_RGB32);
            picture.fill(w.colour);
            EXPECT_TRUE(picture.save(custom(w.picture), "BMP"));
        }
    };
    RunningApp app(QString(), ProgramFolder::defaultSettings(), {}, writeSkin);
    ASSERT_TRUE(app.started);
    // The main window is disabled until the splash is done and would take neither clicks nor
    // shortcuts before that.
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    const auto pressOnMain = [&](MenuItem item) {
        pressShortcut(main, main.menuItem(item).shortcut());
    };
    // Keyed by the names in the table above; at() throws for a name without an entry, so a new
    // window needs a row in both.
    const std::map<QString, std::function<void()>> open{
        {"frmdescribe",
         [&] {
             clickRow(main.fileList(), QStringLiteral("a.jpg"));
             clickOn(main.infoLabel());
         }},
        {"frmsearch", [&] { pressOnMain(MenuItem::search); }},
        {"frmoptions",
         [&] {
             // Options and the password window are reached through the same menu item, and the
             // stored password decides which one appears. Setting it here makes the row
             // independent of what ran before.
             setOption(app.state(), &ProgramOptions::password, QString());
             pressOnMain(MenuItem::options);
         }},
        {"frmpassword",
         [&] {
             setOption(app.state(), &ProgramOptions::password, QStringLiteral("secret"));
             pressOnMain(MenuItem::options);
         }},
        {"frmkvfsave", [&] { pressOnMain(MenuItem::createPackage); }},
        {"frmrename",
         [&] {
             clickRow(main.fileList(), QStringLiteral("a.jpg"));
             pressOnMain(MenuItem::rename);
         }},
        {"frmLogin",
         [&] {
             clickRow(main.fileList(), QStringLiteral("locked.kvf"));
             clickRow(main.packageList(), QStringLiteral("a"));
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        open.at(QString::fromLatin1(w.window))();
        auto* window = shownWindow(w.window);
        ASSERT_NE(window, nullptr);
        // Counted so that a window whose tagged controls were not found fails, instead of passing
        // with nothing checked.
        int labels = 0, buttons = 0;
        for (auto* control : window->findChildren<QWidget*>()) {
            const auto tag = control->property("Tag").toString();
            if (tag == QLatin1String("text")) {
                ++labels;
                EXPECT_EQ(control->palette().color(QPalette::WindowText), QColor(Qt::blue))
                    << control->objectName().toStdString();
                // The palette is checked for each control tagged text, but pixels only for visible
                // labels with some text, since the others draw no letters to find.
                const auto* label = qobject_cast<QLabel*>(control);
                if (label && control->isVisible() && !label->text().trimmed().isEmpty()) {
                    EXPECT_GT(pixelsOf(*control, Qt::blue, 100), 0)
                        << control->objectName().toStdString();
                }
            } else if (tag == QLatin1String("button")) {
                ++buttons;
                EXPECT_EQ(control->palette().color(QPalette::Button), QColor(Qt::green))
                    << control->objectName().toStdString();
                // Shaded, but green across most of its face.
                EXPECT_GT(pixelsOf(*control, Qt::green, 110),
                          control->width() * control->height() / 3)
                    << control->objectName().toStdString();
            }
        }
        EXPECT_GT(labels, 0);
        EXPECT_GT(buttons, 0);
        auto* main_window = qobject_cast<QMainWindow*>(window);
        // The picture sits on the central widget when the window has one that fills its own
        // background, and on the window itself otherwise.
        QWidget* back = main_window && main_window->centralWidget() &&
                                main_window->centralWidget()->autoFillBackground()
                            ? main_window->centralWidget()
                            : window;
        const auto background = back->palette().brush(QPalette::Window).textureImage();
        EXPECT_EQ(background.size(), QSize(24, 16));
        EXPECT_EQ(background.pixelColor(1, 1), w.colour);
        // Its close box.
        window->close();
        // Lets the close take effect and the activation return to the main window, which must
        // receive the next row's clicks and shortcuts.
        QCoreApplication::processEvents();
        settle();
    }
}

} // namespace
} // namespace kelvaro::testing
