/*
 * Runs the real program on a private X display and judges it by what the screen shows.
 * Constructing a Session writes the fixture pictures and package and copies the program into a
 * folder of its own; start runs that copy and returns once its windows stand still, and the other
 * methods then find windows, grab pixels and compare them. Most checks are looks: functions that
 * return a null string when the screen is right and otherwise a description of what is there,
 * which expect repeats until a timeout. start also records the image window's corner and, through
 * readList, the height of a list row, and later checks rely on both, so it has to come before
 * them. The free functions at the end turn control rectangles into screen positions and make sure
 * a window has the keyboard before keys are sent.
 */
#include "session.h"

#include "package/packagerecord.h"
#include "platform/paths.h"
#include "support/peakmemory.h"
#include "support/picturefiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <utility>

namespace kelvaro::e2e {

QString hex(QRgb colour) {
    return QColor(colour).name();
}

// Each channel must lie within the tolerance on its own, and alpha is ignored: with a tolerance of
// 4, a red of 200 against 205 fails even if green and blue are equal.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Saturation and value run from 0 to 255 here. White and grey have a saturation of 0 and dark text
// a low value, so both fail, while a blue such as 0,120,215 passes with 255 and 215. No exact
// theme colour is needed.
bool isHighlight(QRgb colour) {
    const QColor c(colour);
    return c.hsvSaturation() > 100 && c.value() > 100;
}

// The result runs from 0 to 1. A null image, such as a failed grab, counts as no match, which also
// keeps the division below from dividing by zero.
double shareOf(const QImage& image, QRgb colour, int tolerance) {
    if (image.isNull())
        return 0;
    qint64 matching = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            matching += near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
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

// The frame is named only where it differs from the window's own rectangle, that is, where
// something has put a border or title bar around it.
QString describe(const ShownWindow& window) {
    auto text =
        QStringLiteral("\"%1\" (%2) %3").arg(window.title, window.type, describe(window.rect));
    if (window.frame != window.rect)
        text += QStringLiteral(" in a frame ") + describe(window.frame);
    return text;
}

Session::Session(const XScreen& screen, const Settings& settings)
    : screen_(screen), programFolder_(settings),
      elsewhere_(QDir(QStringLiteral("/dev/shm")).exists()
                     ? QStringLiteral("/dev/shm/kelvaro-e2e-XXXXXX")
                     : QDir::temp().filePath(QStringLiteral("kelvaro-e2e-XXXXXX"))) {
    makeFixture();
    const auto program = QStringLiteral(KELVARO_PROGRAM);
    programFile_ = programFolder_.file(QStringLiteral("kelvaro"));
    // A copy, so that the program takes the folder it stands in as its own.
    EXPECT_TRUE(QFile::copy(program, programFile_)) << program.toStdString();
    // The copy must be executable, or start could not run it.
    QFile::setPermissions(programFile_, QFile::permissions(program));
}

// This body runs before the members are destroyed, so the program has ended by the time the
// folders it uses are removed.
Session::~Session() {
    kill();
}

// QProcess::kill sends SIGKILL, so the program gets no chance to tidy up. The wait lets the
// process be reaped, after which start can use program_ again. Nothing happens when no program
// runs.
void Session::kill() {
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(5000);
    }
}

// Used by start and startAnotherCopy alike, so every copy sees the same display, runtime folder
// and trash.
QProcessEnvironment Session::programEnvironment() const {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), screen_.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // A deleted picture goes to a trash of this session's own.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), runtime_.filePath(QStringLiteral("data")));
    // Its fetches go to this test's server, never through a proxy.
    for (const auto* proxy :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        environment.remove(QString::fromLatin1(proxy));
    return environment;
}

// The caller owns the process, and destroying the QProcess kills a copy that still runs. Unlike
// start, this waits only for the process to begin, not for a window, and it leaves program_ and
// the recorded positions alone.
std::unique_ptr<QProcess> Session::startAnotherCopy(const QString& file) const {
    auto copy = std::make_unique<QProcess>();
    copy->setProcessEnvironment(programEnvironment());
    copy->setStandardOutputFile(programFolder_.file(QStringLiteral("output.txt")),
                                QIODevice::Append);
    copy->setStandardErrorFile(programFolder_.file(QStringLiteral("output.txt")),
                               QIODevice::Append);
    copy->start(programFile_, file.isEmpty() ? QStringList{} : QStringList{pics_.file(file)});
    EXPECT_TRUE(copy->waitForStarted(kStartMs)) << copy->errorString().toStdString();
    return copy;
}

void Session::start(const QString& file) {
    program_.setProcessEnvironment(programEnvironment());
    // Output and errors share one file, opened for appending, so neither overwrites the other and
    // the text of earlier starts stays there for report.
    program_.setStandardOutputFile(programFolder_.file(QStringLiteral("output.txt")),
                                   QIODevice::Append);
    program_.setStandardErrorFile(programFolder_.file(QStringLiteral("output.txt")),
                                  QIODevice::Append);
    program_.start(programFile_, file.isEmpty() ? QStringList{} : QStringList{pics_.file(file)});
    ASSERT_TRUE(program_.waitForStarted(kStartMs)) << program_.errorString().toStdString();
    // An id from an earlier start belongs to a window that is gone. The new one is set below, only
    // once both windows are up and the splash has closed.
    mainId_ = 0;
    const bool up = expect(
        "the main and image windows, the splash window gone",
        [this]() -> QString {
            const auto main = find([](const ShownWindow& w) {
                return w.title == kMainTitle && w.type == QLatin1String("NORMAL");
            });
            // The splash is told apart by its size as well as its title, so another window with
            // the same title does not hold up the start.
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
        // Both remembered frames begin as null rectangles, so the first look that finds the
        // windows restarts the clock. Any later move or resize of either one does the same, and a
        // full kStillMs must then pass again.
        if (main->frame != mainFrame || image->frame != imageFrame) {
            mainFrame = main->frame;
            imageFrame = image->frame;
            still.restart();
        }
        return still.elapsed() >= kStillMs ? QString() : shownWindows();
    });
    imageTopLeft_ = imageWindow()->rect.topLeft();
    // The rows are measured on the file list's selected entry, once the enabled
    // window has painted it in the highlight colour. Without a file nothing is
    // selected.
    if (file.isEmpty())
        return;
    expect("the file list's selected entry", [this]() -> QString {
        const auto main = mainWindow();
        if (main && readList(onScreen(*main, kFilelist)).selected >= 0)
            return {};
        return QStringLiteral("no row selected");
    });
}

std::optional<qint64> Session::programPeakBytes() const {
    return testing::peakResidentBytes(QString::number(program_.processId()));
}

// Success is a null string, not merely an empty one. The time is checked after each look, so a
// look that succeeds just past the timeout still counts, and there is at least one look even with
// a timeout of 0. A timeout is recorded as a non-fatal failure with the last thing seen: the
// caller goes on unless it checks the result or HasFailure.
bool Session::expect(const char* what, const std::function<QString()>& look, int timeoutMs) {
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

// Returns the first match in the order the screen lists its windows, as a copy: its rectangles do
// not follow the window if it moves later.
std::optional<ShownWindow> Session::find(const std::function<bool(const ShownWindow&)>& is) const {
    for (const auto& window : screen_.windows()) {
        if (is(window))
            return window;
    }
    return std::nullopt;
}

// All the wrong points are gathered, not just the first, so that one failure shows whether a
// picture is shifted, missing or the wrong colour.
QString Session::fullScreenShows(const std::vector<std::pair<QPoint, QRgb>>& expected) const {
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

// The corners are taken two pixels in from the edges: on a screen of 1024x768 they are 2,2 and
// 1021,765 and the two between. A picture stretched over the whole screen would fail at them.
std::vector<std::pair<QPoint, QRgb>> Session::centredOnBackground(QRgb colour) const {
    const auto area = screen_.rect().adjusted(2, 2, -2, -2);
    return {{area.center(), colour},
            {area.topLeft(), kFullScreenBackground},
            {area.topRight(), kFullScreenBackground},
            {area.bottomLeft(), kFullScreenBackground},
            {area.bottomRight(), kFullScreenBackground}};
}

// Compares two parts of the program with each other: whichever of the red and blue pictures the
// file list has selected must be the one in the image window. Any other row counts as wrong.
QString Session::imageShowsListed() {
    const auto main = mainWindow();
    if (!main)
        return shownWindows();
    const int row = readList(onScreen(*main, kFilelist)).selected;
    if (row != kRowRed && row != kRowBlue)
        return QStringLiteral("file list row %1 selected").arg(row);
    return imageShows(row == kRowRed ? kRed : kBlue);
}

// Never null, even with no window open, so a look can return it to mean "not yet".
QString Session::shownWindows() const {
    QStringList seen;
    for (const auto& window : screen_.windows())
        seen.append(describe(window));
    return seen.isEmpty() ? QStringLiteral("no window") : seen.join(QStringLiteral("; "));
}

// Finds the selected row as a band of highlight colour down a single pixel column, and takes the
// height and offset of all rows from it. A band from y 38 to 55 gives a height of 18, an inset of
// 38 % 18 = 2 and row 38 / 18 = 2. The entries are then counted from the top down.
ListLook Session::readList(const QRect& list) {
    const auto image = screen_.grab(list);
    // Right of the entries' names, left of a scroll bar.
    const int column = std::min(150, image.width() - 24);
    ListLook look;
    int start = -1;
    // The loop runs one step past the last pixel row, where band is false without a pixel being
    // read, so that a highlight reaching the bottom edge is closed too.
    for (int y = 0; y <= image.height(); ++y) {
        const bool band = y < image.height() && isHighlight(image.pixel(column, y));
        if (band && start < 0)
            start = y;
        if (!band && start >= 0) {
            // Runs under 8 pixels are too thin for a row and are ignored; taken as one, they would
            // spoil the measured height.
            if (y - start >= 8) {
                // Height and inset stay in the session, so a later reading with nothing selected
                // can still count rows. They come from whichever list was last read with a
                // selection and are used for the other lists too.
                rowHeight_ = y - start;
                rowInset_ = start % rowHeight_;
                look.selected = start / rowHeight_;
            }
            start = -1;
        }
    }
    // Until some reading has met a selected row, the height is unknown and no entries can be
    // counted.
    if (rowHeight_ == 0)
        return look;
    const auto background = image.pixel(column, image.height() - 4);
    // Only rows that end at least two pixels above the bottom are counted: at a height of 100, an
    // inset of 2 and rows of 18, the fifth ends at 92 and a sixth, at 110, is left out.
    for (int r = 0; rowInset_ + (r + 1) * rowHeight_ <= image.height() - 2; ++r) {
        const QRect text(3, rowInset_ + r * rowHeight_ + 1, column - 3, rowHeight_ - 2);
        // The first unselected row that is almost all background ends the list. With a text area
        // of 147x16, or 2352 pixels, two stray pixels still pass as empty and three make an entry.
        // The selected row counts without this test.
        if (r != look.selected && shareOf(image.copy(text), background) > 0.999)
            break;
        look.entries = r + 1;
    }
    return look;
}

// A selected of -1 stands for no row. Such a check needs the row height from an earlier reading,
// as start makes when it is given a file.
QString Session::listShows(const QRect& list, int entries, int selected) {
    const auto look = readList(list);
    if (look.entries == entries && look.selected == selected)
        return {};
    return QStringLiteral("%1 entries shown, row %2 selected").arg(look.entries).arg(look.selected);
}

// The window must still have the corner recorded by start, be exactly the picture's size plus its
// frame, and show the picture's colour on over 98% of its inside. One pixel is cut off each side
// to keep the border out of the share.
QString Session::imageShows(const Picture& picture) const {
    const auto window = imageWindow();
    if (!window)
        return shownWindows();
    const auto inside = window->rect.adjusted(1, 1, -1, -1);
    const double share = shareOf(screen_.grab(inside), picture.colour, picture.tolerance);
    if (window->rect.topLeft() == imageTopLeft_ &&
        window->rect.size() == picture.size + kPictureFrame && share > 0.98)
        return {};
    return QStringLiteral("image window %1, %2% of it %3, its middle %4")
        .arg(describe(*window))
        .arg(int(share * 100))
        .arg(hex(picture.colour), hex(colourAt(window->rect.center())));
}

// Meant to be called while the program's windows are still up, since the picture and the window
// list show the screen as it is now. The picture goes to the current directory, and a later report
// of the same journey replaces it.
void Session::report(const QString& journey) const {
    const auto shot = QDir::current().filePath(QStringLiteral("e2e-%1.png").arg(journey));
    if (screen_.grab(screen_.rect()).save(shot))
        std::cout << "screen saved to " << shot.toStdString() << '\n';
    std::cout << "windows: " << shownWindows().toStdString() << '\n';
    QFile output(programFolder_.file(QStringLiteral("output.txt")));
    if (output.open(QIODevice::ReadOnly))
        std::cout << "the program wrote:\n" << output.readAll().toStdString() << '\n';
}

// Nearly all pictures are of one plain colour, so imageShows can recognise each by its colour and
// size alone.
void Session::makeFixture() {
    pics_.folder(QStringLiteral("sub"));
    pics_.folder(QStringLiteral("packages"));
    for (const auto* picture : {&kRed, &kBlue, &kGreen})
        pics_.picture(QString::fromLatin1(picture->name), picture->size.width(),
                      picture->size.height(), QColor(picture->colour));
    pics_.folder(QStringLiteral("types"));
    for (const auto* picture : {&kJpeg, &kHeic, &kAvif}) {
        QImage plain(picture->size, QImage::Format_RGB32);
        plain.fill(picture->colour);
        EXPECT_TRUE(
            testing::writePictureFile(pics_.file(QString::fromLatin1(picture->name)), plain))
            << picture->name;
    }
    EXPECT_TRUE(testing::writeAnimation(pics_.file(QString::fromLatin1(kWave.name)), kWave.size,
                                        {QColor(kWave.colour), QColor(kWaveNext.colour)},
                                        kWaveFrameMs));
    // Written by the toolkit, which embeds the picture's profile.
    for (const auto& [picture, space] : {std::pair(&kProPhoto, QColorSpace::ProPhotoRgb),
                                         std::pair(&kAdobeRgb, QColorSpace::AdobeRgb)}) {
        QImage wideGamut(picture->size, QImage::Format_RGB32);
        wideGamut.fill(picture->colour);
        // Setting the space only labels the pixels as sRGB; the conversion then changes their
        // values so that they mean the same colour in the wide space. A program that applies the
        // embedded profile shows picture->colour again, and one that ignores it shows a different
        // colour.
        wideGamut.setColorSpace(QColorSpace::SRgb);
        wideGamut.convertToColorSpace(space);
        EXPECT_TRUE(wideGamut.save(pics_.file(QString::fromLatin1(picture->name)), "JPG", 95));
    }
    pics_.text(QStringLiteral("broken.jpg"));
    pics_.text(QStringLiteral("sub/torn.jpg"));
    QImage large(kLarge.size, QImage::Format_RGB32);
    large.fill(kLargeRight);
    // The painter is a temporary that ends with this statement, so it has let go of the image
    // before the image is saved. The two halves differ in colour, which lets a check tell which
    // part of the picture is in view.
    QPainter(&large).fillRect(0, 0, kLarge.size.width() / 2, kLarge.size.height(),
                              QColor(kLarge.colour));
    EXPECT_TRUE(large.save(pics_.file(QString::fromLatin1(kLarge.name))));
    std::vector<PackageRecord> records;
    for (const auto* served : {&kMeadow, &kSky}) {
        const QByteArray path(served->name);
        web_.serve(path, testing::CannedResponse::content(pngOf(*served)));
        // The record's name is the served path without its leading slash and its ending:
        // "/name.png" has its dot at 5, so four characters from 1 give "name". The sixth field is
        // false here; the save_picture test rewrites the package with it true so that the pictures
        // may be saved.
        records.push_back({0, web_.url(QString::fromLatin1(path)).toStdString(),
                           path.mid(1, path.indexOf('.') - 1).toStdString(), "", "", false, "", "",
                           false, false});
    }
    EXPECT_TRUE(writePackage(toFsPath(pics_.file(kPackage)), records).ok());
}

// Looks the window up on each call, so the position is right even after a move. Without the window
// it records a failure and returns an empty rectangle, and the test goes on; the next two
// functions do the same.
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

// Typed keys go to whichever window has the focus, and focus can arrive some time after a window
// appears, so tests wait here before sending any. The window is matched by id, so a title that
// changes meanwhile does no harm. A missing window is a fatal failure that ends only this
// function.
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

// The click both places the cursor in the control and gives its window the focus. The wait that
// follows checks the window, not which control in it has the focus.
void clickToType(Session& s, const std::optional<ShownWindow>& window, const QRect& control) {
    s.screen().click(control.center());
    expectKeyboard(s, window);
}

// Clicks the file path box, so the focus moves to that box inside the main window as well.
void focusMain(Session& s) {
    clickToType(s, s.mainWindow(), mainControl(s, kFilepath));
}

} // namespace kelvaro::e2e
