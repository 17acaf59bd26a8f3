// The real program on a private X server, driven only by X input events (xdotool),
// through the journeys a person makes first. Each check is of what a person sees:
// which windows are up, where and how large, and the colours on the screen.

#include "core/passwordhash.h"
#include "package/localwebserver.h"
#include "package/packagerecord.h"
#include "platform/paths.h"
#include "platform/picturetypes.h"
#include "support/fixtures.h"
#include "support/picturebombs.h"
#include "xscreen.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace kelvaro::e2e {
namespace {

using testing::LocalWebServer;

constexpr QSize kScreenSize{1600, 1000};
// The splash window alone keeps the program's windows disabled for three seconds.
constexpr int kStartMs = 20000;
constexpr int kStepMs = 8000;
// How long windows stand still before they count as placed.
constexpr int kStillMs = 300;

const QString kMainTitle = QStringLiteral("Kelvaro 4");
// Windows without a caption of their own (message boxes, the splash and full-screen
// windows) carry the application's name.
const QString kAppTitle = QStringLiteral("Kelvaro");
const QString kPasswordTitle = QStringLiteral("ZE4: Enter Password");
const QString kOptionsTitle = QStringLiteral("ZE4: Options");
const QString kSavePdfTitle = QStringLiteral("Save page as PDF");

// Where the program puts its controls, in pixels from the top-left corner of a
// window's client area (in the main and search windows, below the menu bar).
constexpr int kMainClientHeight = 373;
// The drive list and the path label above the folder list.
constexpr QRect kDriveAndPath{8, 8, 193, 41};
constexpr QRect kFilepath{8, 32, 193, 17};
constexpr QRect kDirlist{8, 56, 193, 80};
constexpr QRect kFilelist{8, 144, 193, 80};
constexpr QRect kKvflist{8, 232, 193, 67};
constexpr QRect kTxtdata{8, 304, 193, 57};
constexpr QSize kDescribeSize{349, 174};
constexpr QRect kTxtdescription{8, 24, 333, 60};
constexpr QRect kTxtkeywords{8, 106, 333, 21};
constexpr QRect kDescribeOk{272, 144, 69, 25};
constexpr QRect kTxtsearch1{56, 29, 145, 21};
constexpr QRect kSearchGo{8, 28, 41, 23};
constexpr QRect kListname{8, 84, 193, 223};
// The picture control's one-pixel frame on each side.
constexpr QSize kPictureFrame{2, 2};

// A picture of one colour, named by its place in the fixture folder or on the web server.
struct Picture {
    const char* name;
    QSize size;
    QRgb colour;
};
const Picture kRed{"a.bmp", {300, 200}, qRgb(200, 30, 30)};
const Picture kBlue{"b.bmp", {160, 240}, qRgb(30, 60, 200)};
const Picture kGreen{"sub/c.bmp", {120, 90}, qRgb(30, 170, 60)};
const Picture kMeadow{"/meadow.png", {140, 100}, qRgb(230, 200, 20)};
const Picture kSky{"/sky.png", {100, 150}, qRgb(180, 30, 190)};
// Larger than the screen, its left half of one colour and its right half of another.
const Picture kLarge{"sub/large.jpg", {3000, 2000}, qRgb(240, 140, 20)};
constexpr QRgb kLargeRight = qRgb(20, 180, 200);
// The full-screen view's background: the system's text colour, black.
constexpr QRgb kFullScreenBackground = qRgb(0, 0, 0);

// The fixture folder, sorted as the lists show it: the file list holds a.bmp,
// b.bmp, broken.jpg; the folder list ".", "..", "packages", "sub". The folder sub
// holds c.bmp, large.jpg and torn.jpg.
enum FileRow { kRowRed, kRowBlue, kRowBroken };
enum FolderRow { kRowDot, kRowUp, kRowPackages, kRowSub };
enum SubRow { kRowGreen, kRowLarge, kRowTorn };
const QString kPackage = QStringLiteral("packages/shop.kvf");
// The package lists its pictures in file order.
enum PackageRow { kRowMeadow, kRowSky };

// One second between slides, from the first entry, looping.
const Settings kSettings{"1", "1", "1", "", "", ""};
const QString kPassword = QStringLiteral("open sesame");

// The same with a password guarding the options, stored as the program stores it.
Settings withPassword() {
    auto settings = kSettings;
    settings.password = hashPassword(kPassword).toStdString();
    return settings;
}

QString hex(QRgb colour) {
    return QColor(colour).name();
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 &&
           std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// A selected row's band: a strong colour, unlike text, frames and the background.
bool isHighlight(QRgb colour) {
    const QColor c(colour);
    return c.hsvSaturation() > 100 && c.value() > 100;
}

// Share of the pixels of `image` that have `colour`.
double shareOf(const QImage& image, QRgb colour) {
    if (image.isNull())
        return 0;
    qint64 matching = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            matching += near(image.pixel(x, y), colour) ? 1 : 0;
    return double(matching) / double(qint64(image.width()) * image.height());
}

QByteArray pngOf(const Picture& picture) {
    QImage image(picture.size, QImage::Format_RGB32);
    image.fill(picture.colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString describe(const QRect& rect) {
    return QStringLiteral("%1x%2 at %3,%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

QString describe(const ShownWindow& window) {
    auto text =
        QStringLiteral("\"%1\" (%2) %3").arg(window.title, window.type, describe(window.rect));
    if (window.frame != window.rect)
        text += QStringLiteral(" in a frame ") + describe(window.frame);
    return text;
}

// What a list box shows.
struct ListLook {
    int selected = -1;
    int entries = 0;
};

// The program started on a fixture folder and a program folder of its own, with a
// web server on 127.0.0.1 for its package.
class Session {
public:
    Session(const XScreen& screen, const Settings& settings)
        : screen_(screen), programFolder_(settings) {
        makeFixture();
        const auto program = QStringLiteral(KELVARO_PROGRAM);
        programFile_ = programFolder_.file(QStringLiteral("kelvaro"));
        // A copy, so that the program takes the folder it stands in as its own.
        EXPECT_TRUE(QFile::copy(program, programFile_)) << program.toStdString();
        QFile::setPermissions(programFile_, QFile::permissions(program));
    }

    ~Session() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const XScreen& screen() const { return screen_; }
    QString pictureFile(const QString& name) const { return pics_.file(name); }
    QString programFolderPath() const { return programFolder_.path(); }
    LocalWebServer& web() { return web_; }

    // Starts the program with a file of the fixture folder on its command line and
    // waits until its start-up is over: the splash window gone, the main and image
    // windows up.
    void start(const QString& file) {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), screen_.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        // Its fetches go to this test's server, never through a proxy.
        for (const auto* proxy :
             {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            environment.remove(QString::fromLatin1(proxy));
        program_.setProcessEnvironment(environment);
        program_.setStandardOutputFile(programFolder_.file(QStringLiteral("output.txt")),
                                       QIODevice::Append);
        program_.setStandardErrorFile(programFolder_.file(QStringLiteral("output.txt")),
                                      QIODevice::Append);
        program_.start(programFile_, {pics_.file(file)});
        ASSERT_TRUE(program_.waitForStarted(kStartMs)) << program_.errorString().toStdString();
        mainId_ = 0;
        const bool up = expect(
            "the main and image windows, the splash window gone",
            [this]() -> QString {
                const auto main = find([](const ShownWindow& w) {
                    return w.title == kMainTitle && w.type == QLatin1String("NORMAL");
                });
                const auto splash = find([](const ShownWindow& w) {
                    return w.title == kAppTitle && w.rect.size() == QSize(200, 174);
                });
                if (!main || !imageWindow() || splash)
                    return shownWindows();
                mainId_ = main->id;
                return {};
            },
            kStartMs);
        if (!up)
            return;
        // A window manager frames and places the windows in its own time: they are
        // measured once they have stood still for a moment.
        QRect mainFrame;
        QRect imageFrame;
        QElapsedTimer still;
        still.start();
        expect("the main and image windows standing still", [&]() -> QString {
            const auto main = mainWindow();
            const auto image = imageWindow();
            if (!main || !image)
                return shownWindows();
            if (main->frame != mainFrame || image->frame != imageFrame) {
                mainFrame = main->frame;
                imageFrame = image->frame;
                still.restart();
            }
            return still.elapsed() >= kStillMs ? QString() : shownWindows();
        });
        imageTopLeft_ = imageWindow()->rect.topLeft();
        // The rows are measured on the file list's selected entry, once the enabled
        // window has painted it in the highlight colour.
        expect("the file list's selected entry", [this]() -> QString {
            const auto main = mainWindow();
            if (main && readList(onScreen(*main, kFilelist)).selected >= 0)
                return {};
            return QStringLiteral("no row selected");
        });
    }

    // The program's peak resident memory so far, from /proc; nothing where it
    // cannot be read.
    std::optional<qint64> programPeakBytes() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(program_.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return std::nullopt;
        static const QRegularExpression line(QStringLiteral("VmHWM:\\s*(\\d+) kB"));
        const auto match = line.match(QString::fromLatin1(status.readAll()));
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toLongLong() * 1024;
    }

    // Waits until the program has ended by itself.
    void expectEnded() {
        expect("the program ended", [this]() -> QString {
            return program_.state() == QProcess::NotRunning ? QString()
                                                            : QStringLiteral("it still runs");
        });
    }

    // Waits until `look` answers "" (what it looks for is on the screen); otherwise
    // fails with what it saw last.
    bool expect(const char* what, const std::function<QString()>& look, int timeoutMs = kStepMs) {
        QElapsedTimer waited;
        waited.start();
        QString seen;
        while (!(seen = look()).isNull() && waited.elapsed() < timeoutMs) {
            // The wait lets this process's web server answer the program.
            QTest::qWait(50);
        }
        if (seen.isNull())
            return true;
        ADD_FAILURE() << "expected " << what << "; saw " << seen.toStdString();
        return false;
    }

    std::optional<ShownWindow> find(const std::function<bool(const ShownWindow&)>& is) const {
        for (const auto& window : screen_.windows()) {
            if (is(window))
                return window;
        }
        return std::nullopt;
    }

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
    QString fullScreenShows(const std::vector<std::pair<QPoint, QRgb>>& expected) const {
        const auto window = fullScreenWindow();
        if (!window || window->frame != screen_.rect())
            return QStringLiteral("no window covers the screen: ") + shownWindows();
        QStringList wrong;
        for (const auto& [at, colour] : expected) {
            const auto seen = colourAt(at);
            if (!near(seen, colour))
                wrong.append(QStringLiteral("%1 at %2,%3 where %4 belongs")
                                 .arg(hex(seen))
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(hex(colour)));
        }
        return wrong.isEmpty() ? QString() : wrong.join(QStringLiteral(", "));
    }

    // A picture smaller than the screen in the middle of the screen, the background
    // colour in its corners.
    std::vector<std::pair<QPoint, QRgb>> centredOnBackground(QRgb colour) const {
        const auto area = screen_.rect().adjusted(2, 2, -2, -2);
        return {{area.center(), colour},
                {area.topLeft(), kFullScreenBackground},
                {area.topRight(), kFullScreenBackground},
                {area.bottomLeft(), kFullScreenBackground},
                {area.bottomRight(), kFullScreenBackground}};
    }

    // Looks for the image window showing, at its size, the picture the file list
    // has selected (one of the first folder's).
    QString imageShowsListed() {
        const auto main = mainWindow();
        if (!main)
            return shownWindows();
        const int row = readList(onScreen(*main, kFilelist)).selected;
        if (row != kRowRed && row != kRowBlue)
            return QStringLiteral("file list row %1 selected").arg(row);
        return imageShows(row == kRowRed ? kRed : kBlue);
    }

    QString shownWindows() const {
        QStringList seen;
        for (const auto& window : screen_.windows())
            seen.append(describe(window));
        return seen.isEmpty() ? QStringLiteral("no window") : seen.join(QStringLiteral("; "));
    }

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
    ListLook readList(const QRect& list) {
        const auto image = screen_.grab(list);
        // Right of the entries' names, left of a scroll bar.
        const int column = std::min(150, image.width() - 24);
        ListLook look;
        int start = -1;
        for (int y = 0; y <= image.height(); ++y) {
            const bool band = y < image.height() && isHighlight(image.pixel(column, y));
            if (band && start < 0)
                start = y;
            if (!band && start >= 0) {
                if (y - start >= 8) {
                    rowHeight_ = y - start;
                    rowInset_ = start % rowHeight_;
                    look.selected = start / rowHeight_;
                }
                start = -1;
            }
        }
        if (rowHeight_ == 0)
            return look;
        const auto background = image.pixel(column, image.height() - 4);
        for (int r = 0; rowInset_ + (r + 1) * rowHeight_ <= image.height() - 2; ++r) {
            const QRect text(3, rowInset_ + r * rowHeight_ + 1, column - 3, rowHeight_ - 2);
            if (r != look.selected && shareOf(image.copy(text), background) > 0.999)
                break;
            look.entries = r + 1;
        }
        return look;
    }

    // Looks for a list box showing `entries` entries with row `selected` selected
    // (-1: none).
    QString listShows(const QRect& list, int entries, int selected) {
        const auto look = readList(list);
        if (look.entries == entries && look.selected == selected)
            return {};
        return QStringLiteral("%1 entries shown, row %2 selected")
            .arg(look.entries)
            .arg(look.selected);
    }

    // Looks for the image window where it stood at start, sized to `picture` and
    // showing its colour.
    QString imageShows(const Picture& picture) const {
        const auto window = imageWindow();
        if (!window)
            return shownWindows();
        const auto inside = window->rect.adjusted(1, 1, -1, -1);
        const double share = shareOf(screen_.grab(inside), picture.colour);
        if (window->rect.topLeft() == imageTopLeft_ &&
            window->rect.size() == picture.size + kPictureFrame && share > 0.98)
            return {};
        return QStringLiteral("image window %1, %2% of it %3, its middle %4")
            .arg(describe(*window))
            .arg(int(share * 100))
            .arg(hex(picture.colour), hex(colourAt(window->rect.center())));
    }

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
    void report(const QString& journey) const {
        const auto shot = QDir::current().filePath(QStringLiteral("e2e-%1.png").arg(journey));
        if (screen_.grab(screen_.rect()).save(shot))
            std::cout << "screen saved to " << shot.toStdString() << '\n';
        std::cout << "windows: " << shownWindows().toStdString() << '\n';
        QFile output(programFolder_.file(QStringLiteral("output.txt")));
        if (output.open(QIODevice::ReadOnly))
            std::cout << "the program wrote:\n" << output.readAll().toStdString() << '\n';
    }

    // What a step keeps to compare with later.
    QImage keptAbove;

private:
    void makeFixture() {
        pics_.folder(QStringLiteral("sub"));
        pics_.folder(QStringLiteral("packages"));
        for (const auto* picture : {&kRed, &kBlue, &kGreen})
            pics_.picture(QString::fromLatin1(picture->name), picture->size.width(),
                          picture->size.height(), QColor(picture->colour));
        pics_.text(QStringLiteral("broken.jpg"));
        pics_.text(QStringLiteral("sub/torn.jpg"));
        QImage large(kLarge.size, QImage::Format_RGB32);
        large.fill(kLargeRight);
        QPainter(&large).fillRect(0, 0, kLarge.size.width() / 2, kLarge.size.height(),
                                  QColor(kLarge.colour));
        EXPECT_TRUE(large.save(pics_.file(QString::fromLatin1(kLarge.name))));
        std::vector<PackageRecord> records;
        for (const auto* served : {&kMeadow, &kSky}) {
            const QByteArray path(served->name);
            web_.serve(path, testing::CannedResponse::content(pngOf(*served)));
            records.push_back({0, web_.url(QString::fromLatin1(path)).toStdString(),
                               path.mid(1, path.indexOf('.') - 1).toStdString(), "", "", false, "",
                               "", false, false});
        }
        EXPECT_TRUE(writePackage(toFsPath(pics_.file(kPackage)), records).ok());
    }

    const XScreen& screen_;
    testing::PictureFolder pics_;
    testing::ProgramFolder programFolder_;
    LocalWebServer web_;
    QTemporaryDir runtime_;
    QString programFile_;
    QProcess program_;
    unsigned long mainId_ = 0;
    QPoint imageTopLeft_;
    int rowHeight_ = 0;
    int rowInset_ = 0;
};

// Looks for a PDF at `path` that pdftoppm renders with the picture's colour in it.
QString pdfShows(const QString& path, const Picture& picture) {
    if (!QFileInfo::exists(path))
        return path + QStringLiteral(" is not there");
    QTemporaryDir rendered;
    const auto page = rendered.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-singlefile"),
                    QStringLiteral("-png"), path, page});
    if (!pdftoppm.waitForFinished(kStepMs) || pdftoppm.exitCode() != 0)
        return QStringLiteral("pdftoppm cannot read it: ") +
               QString::fromLocal8Bit(pdftoppm.readAllStandardError()) + pdftoppm.errorString();
    const QImage image(page + QStringLiteral(".png"));
    if (shareOf(image, picture.colour) > 0)
        return {};
    return QStringLiteral("its page (%1x%2) shows no %3")
        .arg(image.width())
        .arg(image.height())
        .arg(hex(picture.colour));
}

// The main window's control, on the screen.
QRect mainControl(const Session& s, const QRect& control) {
    const auto main = s.mainWindow();
    EXPECT_TRUE(main) << "no main window: " << s.shownWindows().toStdString();
    return main ? Session::onScreen(*main, control) : QRect();
}

QRect searchControl(const Session& s, const QRect& control) {
    const auto search = s.searchWindow();
    EXPECT_TRUE(search) << "no search window: " << s.shownWindows().toStdString();
    return search ? Session::onScreen(*search, control) : QRect();
}

QRect describeControl(const Session& s, const QRect& control) {
    const auto dialog = s.describeWindow();
    EXPECT_TRUE(dialog) << "no describe dialog: " << s.shownWindows().toStdString();
    return dialog ? Session::inDialog(*dialog, control) : QRect();
}

// Waits until the window holds the keyboard focus: keys typed before would go elsewhere.
void expectKeyboard(Session& s, const std::optional<ShownWindow>& window) {
    ASSERT_TRUE(window) << s.shownWindows().toStdString();
    s.expect("the keyboard focus in the window", [&]() -> QString {
        const auto focus = s.screen().focus();
        if (focus == window->id)
            return {};
        const auto holder = s.find([&](const ShownWindow& w) { return w.id == focus; });
        if (holder)
            return QStringLiteral("the focus in ") + describe(*holder);
        return focus == s.screen().root()
                   ? QStringLiteral("the focus on the root window")
                   : QStringLiteral("the focus in window %1, none of the shown ones").arg(focus);
    });
}

// Clicks a control of a window, as a person does before typing into it.
void clickToType(Session& s, const std::optional<ShownWindow>& window, const QRect& control) {
    s.screen().click(control.center());
    expectKeyboard(s, window);
}

// The path label does nothing when clicked: the click only gives the main window
// the keyboard, for its shortcuts.
void focusMain(Session& s) {
    clickToType(s, s.mainWindow(), mainControl(s, kFilepath));
}

struct Step {
    std::string name;
    std::function<void(Session&)> run;
};

struct Journey {
    const char* name;
    std::vector<Step> steps;
    Settings settings = kSettings;
};

Step start(const QString& file) {
    return {"start with " + file.toStdString() + " on the command line",
            [file](Session& s) { s.start(file); }};
}

Step expectImage(const char* name, const Picture& picture) {
    return {name, [&picture](Session& s) {
                s.expect("the image window sized to the picture, showing its colour",
                         [&] { return s.imageShows(picture); });
            }};
}

Step clickFile(const char* name, int row) {
    return {name, [row](Session& s) { s.screen().click(s.row(mainControl(s, kFilelist), row)); }};
}

Step doubleClickFolder(const char* name, int row) {
    return {name,
            [row](Session& s) { s.screen().doubleClick(s.row(mainControl(s, kDirlist), row)); }};
}

Step expectFolders(const char* name, int entries, int selected) {
    return {name, [entries, selected](Session& s) {
                s.expect("the folder list's entries and selection",
                         [&] { return s.listShows(mainControl(s, kDirlist), entries, selected); });
            }};
}

// The message box, frame and all, inside the screen and above every other window of
// the program.
Step expectMessageBox(const char* name) {
    return {name, [](Session& s) {
                s.expect("a message box wholly on the screen, above the other windows",
                         [&]() -> QString {
                             const auto box = s.messageBox();
                             if (!box || !s.screen().rect().contains(box->frame))
                                 return s.shownWindows();
                             // The top window a person can see (a window manager keeps
                             // small windows of its own off the screen).
                             auto shown = s.screen().windows();
                             std::erase_if(shown, [&](const ShownWindow& w) {
                                 return !s.screen().rect().intersects(w.frame);
                             });
                             if (shown.back().id == box->id)
                                 return {};
                             return s.shownWindows();
                         });
            }};
}

Step expectNoMessageBox(const char* name) {
    return {name, [](Session& s) {
                s.expect("no message box", [&]() -> QString {
                    return s.messageBox() ? s.shownWindows() : QString();
                });
            }};
}

Step expectFullScreen(const char* name, const Picture& picture) {
    return {name, [&picture](Session& s) {
                s.expect("the full-screen view: the picture in the middle of the screen, the "
                         "background in its corners",
                         [&] { return s.fullScreenShows(s.centredOnBackground(picture.colour)); });
            }};
}

// Ctrl+L on the main window: the whole screen shows the folder's first picture in
// its middle.
Step startShow(const char* name) {
    return {name, [](Session& s) {
                focusMain(s);
                s.screen().key(QStringLiteral("ctrl+l"));
                s.expect("a full-screen window, a.bmp in its middle on the background",
                         [&] { return s.fullScreenShows(s.centredOnBackground(kRed.colour)); });
            }};
}

// A click on the image window's picture.
Step clickPicture(const char* name) {
    return {name, [](Session& s) {
                const auto image = s.imageWindow();
                ASSERT_TRUE(image) << s.shownWindows().toStdString();
                s.screen().click(image->rect.center());
            }};
}

Step pressEscOnFullScreen() {
    return {"press Esc", [](Session& s) {
                expectKeyboard(s, s.fullScreenWindow());
                s.screen().key(QStringLiteral("Escape"));
            }};
}

Step expectShowStopped(const char* name = "the show stops: the main and image windows are back") {
    return {name, [](Session& s) {
                s.expect("no full-screen window", [&]() -> QString {
                    if (!s.fullScreenWindow() && s.mainWindow() && s.imageWindow())
                        return {};
                    return s.shownWindows();
                });
            }};
}

std::vector<Journey> journeys() {
    return {
        {"start_with_a_picture",
         {start(QString::fromLatin1(kRed.name)),
          {"the image window stands beside the main window, tops aligned",
           [](Session& s) {
               const auto main = s.mainWindow();
               const auto image = s.imageWindow();
               ASSERT_TRUE(main && image) << s.shownWindows().toStdString();
               // As a person sees them: frames and all.
               EXPECT_EQ(image->frame.top(), main->frame.top());
               EXPECT_GT(image->frame.left(), main->frame.right());
               EXPECT_LE(image->frame.left(), main->frame.right() + 12);
           }},
          expectImage("it is sized to the picture and shows it", kRed),
          {"the picture is selected in the file list",
           [](Session& s) {
               EXPECT_EQ(s.listShows(mainControl(s, kFilelist), 3, kRowRed).toStdString(), "");
           }}}},

        {"click_a_picture_in_the_file_list",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          clickFile("click b.bmp", kRowBlue),
          expectImage("the image window takes b.bmp's size and colour", kBlue),
          {"b.bmp is selected",
           [](Session& s) {
               s.expect("b.bmp selected",
                        [&] { return s.listShows(mainControl(s, kFilelist), 3, kRowBlue); });
           }},
          clickFile("click a.bmp", kRowRed),
          expectImage("the image window takes a.bmp's size and colour", kRed)}},

        {"walk_into_a_folder_and_back",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"click the folder sub",
           [](Session& s) { s.screen().click(s.row(mainControl(s, kDirlist), kRowSub)); }},
          expectImage("sub's first picture shows", kGreen),
          expectFolders("the folder list stays, sub selected", 4, kRowSub),
          doubleClickFolder("double-click sub", kRowSub),
          expectFolders("the folder list shows sub's \".\" and \"..\"", 2, kRowDot),
          doubleClickFolder("double-click \"..\"", kRowUp),
          expectFolders("the folder list shows the first folder's entries again", 4, kRowDot),
          expectImage("its first picture shows again", kRed)}},

        {"a_file_that_is_not_a_picture",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          clickFile("click broken.jpg", kRowBroken),
          expectMessageBox("the error message is on screen"),
          {"press Enter",
           [](Session& s) {
               expectKeyboard(s, s.messageBox());
               s.screen().key(QStringLiteral("Return"));
           }},
          expectNoMessageBox("the message box is gone"),
          expectImage("the image window kept a.bmp", kRed),
          clickFile("click b.bmp", kRowBlue),
          expectImage("b.bmp shows", kBlue),
          clickFile("click broken.jpg again", kRowBroken),
          expectMessageBox("the error message is on screen again"),
          {"click OK",
           [](Session& s) {
               // The box's one button stands in its bottom-right corner, 80 by 24
               // pixels inside margins of 11.
               const auto box = s.messageBox();
               ASSERT_TRUE(box);
               s.screen().click(box->rect.bottomRight() - QPoint(50, 24));
           }},
          expectNoMessageBox("the message box is gone"),
          expectImage("b.bmp still shows", kBlue)}},

        {"describe_then_search",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"click the info label",
           [](Session& s) { s.screen().click(mainControl(s, kTxtdata).center()); }},
          {"the describe dialog opens",
           [](Session& s) {
               s.expect("the describe dialog", [&]() -> QString {
                   return s.describeWindow() ? QString() : s.shownWindows();
               });
           }},
          {"type a description and a keyword",
           [](Session& s) {
               clickToType(s, s.describeWindow(), describeControl(s, kTxtdescription));
               s.screen().type(QStringLiteral("red sunset"));
               s.screen().click(describeControl(s, kTxtkeywords).center());
               s.screen().type(QStringLiteral("beach"));
           }},
          {"click OK",
           [](Session& s) { s.screen().click(describeControl(s, kDescribeOk).center()); }},
          {"the dialog closes",
           [](Session& s) {
               s.expect("no describe dialog", [&]() -> QString {
                   return s.describeWindow() ? s.shownWindows() : QString();
               });
           }},
          {"end the program with Ctrl+X",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+x"));
               s.expectEnded();
           }},
          start(QString::fromLatin1(kBlue.name)),
          expectImage("the command line's picture shows", kBlue),
          {"open the search with Ctrl+E",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+e"));
               s.expect("the search window in the main window's place", [&]() -> QString {
                   const auto search = s.searchWindow();
                   if (search && !s.mainWindow())
                       return {};
                   return s.shownWindows();
               });
           }},
          {"search for the keyword",
           [](Session& s) {
               clickToType(s, s.searchWindow(), searchControl(s, kTxtsearch1));
               s.screen().type(QStringLiteral("beach"));
               s.screen().click(searchControl(s, kSearchGo).center());
               s.expect("one hit listed",
                        [&] { return s.listShows(searchControl(s, kListname), 1, -1); });
           }},
          {"click the hit",
           [](Session& s) { s.screen().click(s.row(searchControl(s, kListname), 0)); }},
          expectImage("the described picture shows", kRed)}},

        {"full_screen_view_and_slide_show",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          clickPicture("click the picture"),
          expectFullScreen("the full-screen view covers the screen, a.bmp in its middle", kRed),
          pressEscOnFullScreen(),
          expectShowStopped("the view closes: the main and image windows are back"),
          expectImage("the image window shows a.bmp at its size", kRed),
          clickFile("click b.bmp", kRowBlue),
          expectImage("b.bmp shows", kBlue),
          startShow("start a slide show with Ctrl+L: it begins with the first picture"),
          {"the next picture follows",
           [](Session& s) {
               s.expect("b.bmp in the middle of the screen, the background around it",
                        [&] { return s.fullScreenShows(s.centredOnBackground(kBlue.colour)); });
           }},
          pressEscOnFullScreen(),
          expectShowStopped(),
          {"the image window shows the picture the file list points at, at its size",
           [](Session& s) {
               s.expect("the listed picture in the image window",
                        [&] { return s.imageShowsListed(); });
           }},
          startShow("start it again"),
          {"a click stops the show",
           [](Session& s) {
               s.screen().click({20, s.screen().rect().bottom() - 20});
           }},
          expectShowStopped()}},

        {"enter_answers_the_password_prompt",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"Ctrl+O asks for the password",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+o"));
               s.expect("the password prompt", [&]() -> QString {
                   return s.titled(kPasswordTitle) ? QString() : s.shownWindows();
               });
               expectKeyboard(s, s.titled(kPasswordTitle));
           }},
          {"type a wrong password and press Enter",
           [](Session& s) {
               s.screen().type(QStringLiteral("open sesam"));
               s.screen().key(QStringLiteral("Return"));
           }},
          expectMessageBox("the message says the password is wrong"),
          {"Enter closes the message",
           [](Session& s) {
               expectKeyboard(s, s.messageBox());
               s.screen().key(QStringLiteral("Return"));
           }},
          expectNoMessageBox("the message box is gone"),
          {"type the password over the wrong one and press Enter",
           [](Session& s) {
               expectKeyboard(s, s.titled(kPasswordTitle));
               s.screen().key(QStringLiteral("ctrl+a"));
               s.screen().type(kPassword);
               s.screen().key(QStringLiteral("Return"));
           }},
          {"the options window opens, the prompt gone",
           [](Session& s) {
               s.expect("the options window", [&]() -> QString {
                   if (s.titled(kOptionsTitle) && !s.titled(kPasswordTitle) && !s.messageBox())
                       return {};
                   return s.shownWindows();
               });
           }}},
         withPassword()},

        {"focus_returns_to_the_file_list_after_describe",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"click the info label, type a description and press Enter",
           [](Session& s) {
               s.keptAbove = s.screen().grab(mainControl(s, kDriveAndPath));
               s.screen().click(mainControl(s, kTxtdata).center());
               s.expect("the describe dialog", [&]() -> QString {
                   return s.describeWindow() ? QString() : s.shownWindows();
               });
               expectKeyboard(s, s.describeWindow());
               s.screen().type(QStringLiteral("harbour at dawn"));
               s.screen().key(QStringLiteral("Return"));
               s.expect("no describe dialog", [&]() -> QString {
                   return s.describeWindow() ? s.shownWindows() : QString();
               });
           }},
          {"press Down",
           [](Session& s) {
               expectKeyboard(s, s.mainWindow());
               s.screen().key(QStringLiteral("Down"));
           }},
          {"the file list moved on; the drive, the path and the folder list stayed",
           [](Session& s) {
               s.expect("b.bmp selected in the file list",
                        [&] { return s.listShows(mainControl(s, kFilelist), 3, kRowBlue); });
               EXPECT_EQ(s.listShows(mainControl(s, kDirlist), 4, kRowDot).toStdString(), "");
               EXPECT_TRUE(s.screen().grab(mainControl(s, kDriveAndPath)) == s.keptAbove)
                   << "the drive list or the path label changed";
           }},
          expectImage("the next picture shows", kBlue)}},

        {"a_picture_larger_than_the_screen",
         {start(QString::fromLatin1(kLarge.name)),
          {"the image window stands wholly inside the screen, the picture's left half in it",
           [](Session& s) {
               s.expect("the image window inside the screen", [&]() -> QString {
                   const auto image = s.imageWindow();
                   if (image && s.screen().rect().contains(image->frame) &&
                       image->rect.width() > 600 && image->rect.height() > 600 &&
                       near(s.colourAt(s.largeProbe()), kLarge.colour))
                       return {};
                   return s.shownWindows() + QStringLiteral(", at the probe ") +
                          hex(s.colourAt(s.largeProbe()));
               });
           }},
          {"drag the picture to the left: its right half comes under the same point",
           [](Session& s) {
               const auto image = s.imageWindow();
               ASSERT_TRUE(image) << s.shownWindows().toStdString();
               const int y = image->rect.center().y();
               s.screen().drag({image->rect.right() - 40, y}, {image->rect.left() + 40, y});
               s.expect("the right half's colour at the probe", [&]() -> QString {
                   const auto seen = s.colourAt(s.largeProbe());
                   return near(seen, kLargeRight) ? QString() : hex(seen);
               });
           }},
          clickPicture("a click without moving the pointer"),
          {"the full-screen view covers the screen, the picture's middle in it",
           [](Session& s) {
               const auto area = s.screen().rect();
               s.expect("both halves of the picture across the screen", [&] {
                   return s.fullScreenShows(
                       {{{area.left() + 20, area.center().y()}, kLarge.colour},
                        {{area.right() - 20, area.center().y()}, kLargeRight}});
               });
           }},
          pressEscOnFullScreen(),
          expectShowStopped("the view closes: the main and image windows are back"),
          clickFile("click torn.jpg, not a picture", kRowTorn),
          expectMessageBox("the error message is on screen, above the large window")}},

        {"print_to_pdf_without_a_printer",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"Ctrl+P offers to save the page as a PDF",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+p"));
               s.expect("a dialog titled \"Save page as PDF\"", [&]() -> QString {
                   return s.titled(kSavePdfTitle) ? QString() : s.shownWindows();
               });
           }},
          {"Enter takes the name offered",
           [](Session& s) {
               expectKeyboard(s, s.titled(kSavePdfTitle));
               s.screen().key(QStringLiteral("Return"));
               s.expect("the dialog gone", [&]() -> QString {
                   return s.titled(kSavePdfTitle) ? s.shownWindows() : QString();
               });
           }},
          {"a.pdf in the picture's folder renders with the picture",
           [](Session& s) {
               s.expect("a readable PDF showing a.bmp's colour",
                        [&] { return pdfShows(s.pictureFile(QStringLiteral("a.pdf")), kRed); });
           }}}},

        {"pick_a_package_picture_from_a_web_server",
         {start(kPackage),
          {"the package list shows the package's two pictures",
           [](Session& s) {
               s.expect("shop.kvf selected",
                        [&] { return s.listShows(mainControl(s, kFilelist), 1, 0); });
               s.expect("two package entries",
                        [&] { return s.listShows(mainControl(s, kKvflist), 2, -1); });
           }},
          {"click Sky",
           [](Session& s) { s.screen().click(s.row(mainControl(s, kKvflist), kRowSky)); }},
          expectImage("the fetched picture shows", kSky),
          {"click Meadow",
           [](Session& s) { s.screen().click(s.row(mainControl(s, kKvflist), kRowMeadow)); }},
          expectImage("the other fetched picture shows", kMeadow),
          {"each picture was fetched from the server",
           [](Session& s) {
               QStringList paths;
               for (const auto& request : s.web().requests)
                   paths.append(QString::fromLatin1(request.path));
               EXPECT_EQ(paths.join(QLatin1Char(' ')).toStdString(), "/sky.png /meadow.png");
           }}}},
    };
}

// Names the journey in gtest's messages.
void PrintTo(const Journey& journey, std::ostream* out) {
    *out << journey.name;
}

// How the screen is run: bare, or with the window manager named. Every journey runs
// on each; a window manager's row needs its package in scripts/setup.
struct Desktop {
    const char* name;
    const char* windowManager;
};
const Desktop kDesktops[] = {{"bare", nullptr}, {"openbox", "openbox"}};

void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

class Journeys : public ::testing::TestWithParam<std::tuple<Desktop, Journey>> {};

TEST_P(Journeys, Run) {
    const auto& [desktop, journey] = GetParam();
    XScreen screen(kScreenSize);
    ASSERT_TRUE(screen.ok()) << screen.problem().toStdString();
    if (desktop.windowManager) {
        const auto problem = screen.startWindowManager(QString::fromLatin1(desktop.windowManager));
        ASSERT_TRUE(problem.isNull()) << problem.toStdString();
    }
    Session session(screen, journey.settings);
    const auto name = std::string(desktop.name) + ' ' + journey.name;
    for (const auto& step : journey.steps) {
        std::cout << "[ journey  ] " << name << ": " << step.name << std::endl;
        step.run(session);
        if (HasFailure()) {
            session.report(
                QString::fromStdString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
            FAIL() << "journey " << name << " failed at step: " << step.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kelvaro, Journeys,
                         ::testing::Combine(::testing::ValuesIn(kDesktops),
                                            ::testing::ValuesIn(journeys())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + '_' +
                                    std::get<1>(info.param).name;
                         });

// The fault table: hostile inputs where a person meets them in the real program,
// one row each, run in one session. Each row gives what the person does, what
// they are then shown, and how soon; after every row the program's peak memory
// stays under kFaultPeakBytes and neither the hostile files nor the program's own
// files have changed. The screen shows no text to read here: the words of each
// message are checked in the window tests named beside each row.
//
// The other hostile inputs are met where they are checked already:
//   saving a package picture named like the settings file   package/savepicture_test
//   folder names outside Windows-1252, 251+ character paths  storage/descriptionstore_test
//   a 20 GB (sparse) settings, description or package file   app/oversizedsettings_test,
//     storage/settings_test, storage/descriptionstore_test, package/packageview_test,
//     tools/kvtool_test
//   a password hash asking for 2147483647 iterations,        core/passwordhash_test,
//   a settings file cut short or with garbage in a field      options/password_test
//   a damaged package record, a file name not in UTF-8       package/packageviewing_test,
//                                                            browse/oddname_test
//   saves killed halfway                                     app/killedsaves_test
constexpr qint64 kFaultPeakBytes = qint64(400) * 1024 * 1024;

const Picture kGood{"/good.png", {120, 80}, qRgb(20, 150, 220)};
const Picture kOther{"/other.png", {90, 110}, qRgb(220, 120, 40)};
// The hostile folder, sorted as the file list shows it.
enum HostileRow { kRowShown, kRowJpegBomb, kRowPngBomb, kRowServers };
// The servers' package, in file order.
enum ServerRow { kRowTrickle, kRowEndless, kRowGood, kRowOther };

struct FaultRow {
    const char* input;    // the hostile input
    const char* expected; // what the person is told, and where the words are checked
    std::function<void(Session&)> act;
    std::function<QString(Session&)> shown; // "" once the expected is on the screen
    int withinMs;
};

// A message box stands over the program and the image window kept its size.
QString refusedWithAMessage(Session& s) {
    const auto image = s.imageWindow();
    if (!s.messageBox() || !image || image->rect.size() != QSize(32, 22))
        return s.shownWindows();
    return {};
}

// The package's picture in `row` is picked again and again until it shows: a pick
// while a fetch still runs is only told to wait, so it shows only once the
// hostile fetch has ended.
std::function<QString(Session&)> nextPickFetches(int row, const Picture& picture) {
    return [row, &picture](Session& s) {
        static QElapsedTimer lastPick;
        if (!lastPick.isValid() || lastPick.elapsed() > 2000) {
            s.screen().click(s.row(mainControl(s, kKvflist), row));
            lastPick.start();
        }
        return s.imageShows(picture);
    };
}

// Enter closes the message box of the row before.
void closeMessage(Session& s) {
    expectKeyboard(s, s.messageBox());
    s.screen().key(QStringLiteral("Return"));
    s.expect("the message box gone",
             [&]() -> QString { return s.messageBox() ? s.shownWindows() : QString(); });
}

void clickFileRow(Session& s, int row) {
    s.screen().click(s.row(mainControl(s, kFilelist), row));
}

// The bytes of every file below `folder`, to see that nothing was changed.
QMap<QString, QByteArray> filesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator each(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (each.hasNext()) {
        QFile file(each.next());
        // Not the program itself, nor what it prints.
        const auto name = QFileInfo(file).fileName();
        if (name == QLatin1String("kelvaro") || name == QLatin1String("output.txt"))
            continue;
        if (file.open(QIODevice::ReadOnly))
            files.insert(file.fileName(), file.readAll());
    }
    return files;
}

TEST(FaultTable, HostileInputsGiveAClearAnswerInBoundedMemoryAndTimeAndChangeNothing) {
    XScreen screen(kScreenSize);
    ASSERT_TRUE(screen.ok()) << screen.problem().toStdString();
    // The person has every picture type listed, so that the PNG shows in the file list.
    saveShowAllPictureTypes(true);
    const auto listedAgain = qScopeGuard([] { saveShowAllPictureTypes(false); });
    Session s(screen, kSettings);
    QDir().mkpath(s.pictureFile(QStringLiteral("hostile")));
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile file(s.pictureFile(QStringLiteral("hostile/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    QImage shown(30, 20, QImage::Format_RGB32);
    shown.fill(Qt::darkGreen);
    ASSERT_TRUE(shown.save(s.pictureFile(QStringLiteral("hostile/a_shown.bmp"))));
    put("b_bomb.jpg", testing::jpegDeclaring({20000, 20000}));
    put("c_bomb.png", testing::pngDeclaring({22000, 22000}));
    // A byte a second for a minute; 300 MB without end, past the program's cap.
    s.web().serve("/trickle.png",
                  testing::CannedResponse::content(QByteArray(60, 'x')).trickled(1000));
    s.web().serve("/endless.png", testing::CannedResponse::endless(QByteArray(64 * 1024, 'x'),
                                                                   qint64(300) * 1024 * 1024));
    for (const auto* picture : {&kGood, &kOther})
        s.web().serve(picture->name, testing::CannedResponse::content(pngOf(*picture)));
    std::vector<PackageRecord> records;
    for (const char* name : {"trickle", "endless", "good", "other"})
        records.push_back({0, s.web().url(QStringLiteral("/%1.png").arg(name)).toStdString(), name,
                           "", "", false, "", "", false, false});
    ASSERT_TRUE(
        writePackage(toFsPath(s.pictureFile(QStringLiteral("hostile/d_servers.kvf"))), records)
            .ok());

    const FaultRow rows[] = {
        {"a JPEG of a few hundred bytes declaring 20000 x 20000, picked in the file list",
         "\"This image cannot be viewed.\" (browse/browser_test, platform/pictureloader_test)",
         [](Session& s) { clickFileRow(s, kRowJpegBomb); }, refusedWithAMessage, 5000},
        {"a PNG declaring 22000 x 22000, picked in the file list",
         "\"This image cannot be viewed.\" (browse/browser_test, platform/pictureloader_test)",
         [](Session& s) {
             closeMessage(s);
             clickFileRow(s, kRowPngBomb);
         },
         refusedWithAMessage, 5000},
        {"a package picture from a server sending a byte a second",
         "\"downloading of image timed out\" within the minimum rate's window, then the next "
         "pick fetches (package/packageviewing_test)",
         [](Session& s) {
             closeMessage(s);
             clickFileRow(s, kRowServers);
             s.expect("the package's four entries",
                      [&] { return s.listShows(mainControl(s, kKvflist), 4, -1); });
             s.screen().click(s.row(mainControl(s, kKvflist), kRowTrickle));
         },
         nextPickFetches(kRowGood, kGood), 30000},
        {"a package picture from a server sending without end",
         "\"this image could not be retrieved.\" at the 256 MB cap, then the next pick fetches "
         "(package/packageviewing_test, package/transfer_test)",
         [](Session& s) { s.screen().click(s.row(mainControl(s, kKvflist), kRowEndless)); },
         nextPickFetches(kRowOther, kOther), 30000},
    };

    s.start(QStringLiteral("hostile/a_shown.bmp"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    const auto hostileBefore = filesBelow(s.pictureFile(QStringLiteral("hostile")));
    const auto ownBefore = filesBelow(s.programFolderPath());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        std::cout << "[ fault    ] " << row.input << std::endl;
        QElapsedTimer took;
        took.start();
        row.act(s);
        s.expect(
            row.expected, [&] { return row.shown(s); }, row.withinMs);
        const auto peak = s.programPeakBytes();
        ASSERT_TRUE(peak);
        std::cout << "             answered in " << took.elapsed() << " ms, peak memory "
                  << *peak / (1024 * 1024) << " MB" << std::endl;
        EXPECT_LT(*peak, kFaultPeakBytes) << "peak memory";
        EXPECT_TRUE(filesBelow(s.pictureFile(QStringLiteral("hostile"))) == hostileBefore)
            << "a hostile file changed";
        EXPECT_TRUE(filesBelow(s.programFolderPath()) == ownBefore)
            << "a file of the program's changed";
        if (::testing::Test::HasFailure()) {
            s.report(QStringLiteral("faulttable"));
            FAIL() << "at the row: " << row.input;
        }
    }
}

} // namespace
} // namespace kelvaro::e2e
