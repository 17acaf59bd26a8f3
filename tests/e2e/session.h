#pragma once
// The real program started on a private X server, on a fixture folder and a program
// folder of its own, and what a person sees of it there: its windows, their
// controls and colours. Shared by the end-to-end tests.

#include "package/localwebserver.h"
#include "storage/settings.h"
#include "support/fixtures.h"
#include "xscreen.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kelvaro::e2e {

using testing::LocalWebServer;

inline constexpr QSize kScreenSize{1600, 1000};
// The splash window alone keeps the program's windows disabled for three seconds.
inline constexpr int kStartMs = 20000;
inline constexpr int kStepMs = 8000;
// How long windows stand still before they count as placed.
inline constexpr int kStillMs = 300;

inline const QString kMainTitle = QStringLiteral("Kelvaro 4");
// Windows without a caption of their own (message boxes, the splash and full-screen
// windows) carry the application's name.
inline const QString kAppTitle = QStringLiteral("Kelvaro");
inline const QString kPasswordTitle = QStringLiteral("ZE4: Enter Password");
inline const QString kOptionsTitle = QStringLiteral("ZE4: Options");
inline const QString kSavePdfTitle = QStringLiteral("Save page as PDF");

// Where the program puts its controls, in pixels from the top-left corner of a
// window's client area (in the main and search windows, below the menu bar).
inline constexpr int kMainClientHeight = 373;
// The drive list and the path label above the folder list.
inline constexpr QRect kDriveAndPath{8, 8, 193, 41};
inline constexpr QRect kFilepath{8, 32, 193, 17};
inline constexpr QRect kDirlist{8, 56, 193, 80};
inline constexpr QRect kFilelist{8, 144, 193, 80};
inline constexpr QRect kKvflist{8, 232, 193, 67};
inline constexpr QRect kTxtdata{8, 304, 193, 57};
inline constexpr QSize kDescribeSize{349, 174};
inline constexpr QRect kTxtdescription{8, 24, 333, 60};
inline constexpr QRect kTxtkeywords{8, 106, 333, 21};
inline constexpr QRect kDescribeOk{272, 144, 69, 25};
inline constexpr QRect kTxtsearch1{56, 29, 145, 21};
inline constexpr QRect kSearchGo{8, 28, 41, 23};
inline constexpr QRect kListname{8, 84, 193, 223};
// The picture control's one-pixel frame on each side.
inline constexpr QSize kPictureFrame{2, 2};

// A picture of one colour, named by its place in the fixture folder or on the web server,
// shown in that colour within `tolerance` levels a channel.
struct Picture {
    const char* name;
    QSize size;
    QRgb colour;
    int tolerance = 24;
};
inline constexpr Picture kRed{"a.bmp", {300, 200}, qRgb(200, 30, 30)};
inline constexpr Picture kBlue{"b.bmp", {160, 240}, qRgb(30, 60, 200)};
inline constexpr Picture kGreen{"sub/c.bmp", {160, 120}, qRgb(30, 170, 60)};
inline constexpr Picture kMeadow{"/meadow.png", {170, 120}, qRgb(230, 200, 20)};
inline constexpr Picture kSky{"/sky.png", {160, 150}, qRgb(180, 30, 190)};
// Larger than the screen, its left half of one colour and its right half of another.
inline constexpr Picture kLarge{"sub/large.jpg", {3000, 2000}, qRgb(240, 140, 20)};
inline constexpr QRgb kLargeRight = qRgb(20, 180, 200);
// Pictures of the types a phone or camera makes, in the folder types/.
inline constexpr Picture kJpeg{"types/photo.jpeg", {220, 160}, qRgb(200, 120, 30)};
inline constexpr Picture kHeic{"types/phone.heic", {180, 240}, qRgb(40, 160, 160)};
inline constexpr Picture kAvif{"types/photo.avif", {240, 140}, qRgb(150, 60, 170)};
// An animated GIF of two frames, each of one colour, shown kWaveFrameMs each, looping.
inline constexpr Picture kWave{"types/wave.gif", {200, 150}, qRgb(220, 40, 40)};
inline constexpr Picture kWaveNext{"types/wave.gif", {200, 150}, qRgb(40, 80, 220)};
inline constexpr int kWaveFrameMs = 700;
// A JPEG with a ProPhoto RGB profile, sRGB's pure red stored as ProPhoto's numbers for it
// (a dull brown taken as they are): it shows red, as the reference conversion gives it.
inline constexpr Picture kProPhoto{"types/prophoto.jpg", {200, 150}, qRgb(255, 0, 0), 3};
// The same with an Adobe RGB profile and a green that Adobe RGB stores otherwise.
inline constexpr Picture kAdobeRgb{"types/adobergb.jpg", {180, 130}, qRgb(40, 190, 70), 3};
// The full-screen view's background: the system's text colour, black.
inline constexpr QRgb kFullScreenBackground = qRgb(0, 0, 0);

// The fixture folder, sorted as the lists show it: the file list holds a.bmp,
// b.bmp, broken.jpg; the folder list ".", "..", "packages", "sub". The folder sub
// holds c.bmp, large.jpg and torn.jpg.
enum FileRow { kRowRed, kRowBlue, kRowBroken };
enum FolderRow { kRowDot, kRowUp, kRowPackages, kRowSub, kRowTypes };
enum SubRow { kRowGreen, kRowLarge, kRowTorn };
inline const QString kPackage = QStringLiteral("packages/shop.kvf");
// The package lists its pictures in file order.
enum PackageRow { kRowMeadow, kRowSky };

// One second between slides, from the first entry, looping.
inline const Settings kSettings{"1", "1", "1", "", "", ""};

QString hex(QRgb colour);
// Whether two colours are alike, give or take the screen's rounding.
bool near(QRgb a, QRgb b, int tolerance = 24);
// A selected row's band: a strong colour, unlike text, frames and the background.
bool isHighlight(QRgb colour);
// Share of the pixels of `image` that have `colour`.
double shareOf(const QImage& image, QRgb colour, int tolerance = 24);
QByteArray pngOf(const Picture& picture);
QString describe(const QRect& rect);
QString describe(const ShownWindow& window);

// What a list box shows.
struct ListLook {
    int selected = -1;
    int entries = 0;
};

// The program started on a fixture folder and a program folder of its own, with a
// web server on 127.0.0.1 for its package.
class Session {
public:
    Session(const XScreen& screen, const Settings& settings);
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const XScreen& screen() const { return screen_; }
    QString pictureFile(const QString& name) const { return pics_.file(name); }
    QString programFolderPath() const { return programFolder_.path(); }
    LocalWebServer& web() { return web_; }
    // A file in a folder on another file system than the program's where there is
    // one (/dev/shm): a save there copies rather than renames.
    QString elsewhereFile(const QString& name) const { return elsewhere_.filePath(name); }

    // Starts the program with `file` of the fixture folder on its command line (with
    // nothing when `file` is empty) and waits until its start-up is over: the splash
    // window gone, the main and image windows up.
    void start(const QString& file);
    // Starts a second copy of the program on the same program folder, as a person
    // opening Kelvaro twice does; it runs as long as the process handed back.
    // With `file` of the fixture folder on its command line, as start() takes it.
    std::unique_ptr<QProcess> startAnotherCopy(const QString& file = QString()) const;

    // The program's peak resident memory so far, from /proc; nothing where it
    // cannot be read.
    std::optional<qint64> programPeakBytes() const;

    // Ends the program at once with SIGKILL, as a crash or a power cut would, and
    // waits until it is gone.
    void kill();

    // Waits until the program has ended by itself.
    void expectEnded() {
        expect("the program ended", [this]() -> QString {
            return program_.state() == QProcess::NotRunning ? QString()
                                                            : QStringLiteral("it still runs");
        });
    }

    // Waits until `look` answers "" (what it looks for is on the screen); otherwise
    // fails with what it saw last.
    bool expect(const char* what, const std::function<QString()>& look, int timeoutMs = kStepMs);

    std::optional<ShownWindow> find(const std::function<bool(const ShownWindow&)>& is) const;

    std::optional<ShownWindow> mainWindow() const {
        return find([this](const ShownWindow& w) { return w.id == mainId_; });
    }
    std::optional<ShownWindow> imageWindow() const {
        return find([](const ShownWindow& w) {
            return w.title == kMainTitle && w.type == QLatin1String("UTILITY");
        });
    }
    // The search window stands where the main window stood, in its place.
    std::optional<ShownWindow> searchWindow() const {
        return find([this](const ShownWindow& w) {
            return w.title == kMainTitle && w.type == QLatin1String("NORMAL") && w.id != mainId_;
        });
    }
    std::optional<ShownWindow> describeWindow() const {
        return find([](const ShownWindow& w) {
            return w.title == kMainTitle && w.rect.size() == kDescribeSize;
        });
    }
    std::optional<ShownWindow> messageBox() const {
        return find([](const ShownWindow& w) {
            return w.title == kAppTitle && w.type == QLatin1String("DIALOG");
        });
    }
    std::optional<ShownWindow> fullScreenWindow() const {
        return find([this](const ShownWindow& w) {
            return w.title == kAppTitle && w.rect == screen_.rect();
        });
    }
    std::optional<ShownWindow> titled(const QString& title) const {
        return find([&](const ShownWindow& w) { return w.title == title; });
    }

    // Looks for a window covering the whole screen, frame and all, with the colours
    // `expected` at their points.
    QString fullScreenShows(const std::vector<std::pair<QPoint, QRgb>>& expected) const;

    // A picture smaller than the screen in the middle of the screen, the background
    // colour in its corners.
    std::vector<std::pair<QPoint, QRgb>> centredOnBackground(QRgb colour) const;

    // Looks for the image window showing, at its size, the picture the file list
    // has selected (one of the first folder's).
    QString imageShowsListed();

    QString shownWindows() const;

    // Where a control of a window with a menu bar (main, search) stands on the screen.
    static QRect onScreen(const ShownWindow& window, const QRect& control) {
        const QPoint client(window.rect.left(), window.rect.bottom() + 1 - kMainClientHeight);
        return control.translated(client);
    }
    // The same for a window without a menu bar.
    static QRect inDialog(const ShownWindow& window, const QRect& control) {
        return control.translated(window.rect.topLeft());
    }

    // The middle of row `row` of a list box at `list` on the screen.
    QPoint row(const QRect& list, int row) const {
        EXPECT_GT(rowHeight_, 0) << "the rows of the list boxes were not measured";
        return {list.left() + list.width() / 3,
                list.top() + rowInset_ + row * rowHeight_ + rowHeight_ / 2};
    }

    // What the list box at `list` shows. The selected row is the one band of the
    // highlight colour; it also gives the rows' height and where they begin, which
    // all list boxes of the program share, so a list with nothing selected is read
    // with those last measured.
    ListLook readList(const QRect& list);

    // Looks for a list box showing `entries` entries with row `selected` selected
    // (-1: none).
    QString listShows(const QRect& list, int entries, int selected);

    // Looks for the image window where it stood at start, sized to `picture` and
    // showing its colour.
    QString imageShows(const Picture& picture) const;

    // A fixed point in the image window, left of its scroll bar: with a picture
    // larger than the screen, what the picture shows there moves as it scrolls.
    QPoint largeProbe() const {
        const auto image = imageWindow();
        return image ? QPoint(image->rect.right() - 60, image->rect.center().y()) : QPoint();
    }

    QRgb colourAt(QPoint at) const {
        const auto pixel = screen_.grab(QRect(at, QSize(1, 1)));
        return pixel.isNull() ? 0 : pixel.pixel(0, 0);
    }

    // Saves what the screen showed and prints what the program wrote, for the report.
    void report(const QString& journey) const;

    // What a step keeps to compare with later.
    QImage keptAbove;

private:
    QProcessEnvironment programEnvironment() const;
    void makeFixture();

    const XScreen& screen_;
    testing::PictureFolder pics_;
    testing::ProgramFolder programFolder_;
    LocalWebServer web_;
    QTemporaryDir runtime_;
    QTemporaryDir elsewhere_;
    QString programFile_;
    QProcess program_;
    unsigned long mainId_ = 0;
    QPoint imageTopLeft_;
    int rowHeight_ = 0;
    int rowInset_ = 0;
};

// The main window's control, on the screen.
QRect mainControl(const Session& s, const QRect& control);
QRect searchControl(const Session& s, const QRect& control);
QRect describeControl(const Session& s, const QRect& control);
// Waits until the window holds the keyboard focus: keys typed before would go elsewhere.
void expectKeyboard(Session& s, const std::optional<ShownWindow>& window);
// Clicks a control of a window, as a person does before typing into it.
void clickToType(Session& s, const std::optional<ShownWindow>& window, const QRect& control);
// The path label does nothing when clicked: the click only gives the main window
// the keyboard, for its shortcuts.
void focusMain(Session& s);

} // namespace kelvaro::e2e
