// The real program as a native Wayland client of a headless compositor (weston),
// with no X server at all: what a person on a Wayland desktop sees of it, read off
// the compositor's own screenshots.

#include "support/fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace kelvaro::e2e {
namespace {

constexpr QSize kScreen{1280, 800};
constexpr int kStartMs = 20000;

// A headless weston of this test's own, with the screenshooter allowed (--debug).
class Compositor {
public:
    Compositor() {
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        weston_.setWorkingDirectory(runtime_.path());
        weston_.setProcessEnvironment(environment());
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        weston_.start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=headless-backend.so"),
                       QStringLiteral("--use-pixman"), QStringLiteral("--socket=") + kSocket,
                       QStringLiteral("--width=%1").arg(kScreen.width()),
                       QStringLiteral("--height=%1").arg(kScreen.height()),
                       QStringLiteral("--idle-time=0"), QStringLiteral("--debug")});
        ready_ = weston_.waitForStarted(5000) &&
                 QTest::qWaitFor([&] { return QFile::exists(runtime_.filePath(kSocket)); }, 10000);
    }
    ~Compositor() {
        weston_.terminate();
        if (!weston_.waitForFinished(3000))
            weston_.kill();
    }

    bool ready() const { return ready_; }
    QString log() { return QString::fromLocal8Bit(weston_.readAll()); }

    // What a client of this compositor is started with: no X server to fall back on.
    QProcessEnvironment environment() const {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
        return environment;
    }

    // The whole screen as the compositor draws it.
    QImage screenshot() {
        QDir folder(runtime_.path());
        for (const auto& old : folder.entryList({QStringLiteral("wayland-screenshot*.png")}))
            folder.remove(old);
        QProcess shooter;
        shooter.setWorkingDirectory(runtime_.path());
        shooter.setProcessEnvironment(environment());
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(10000))
            return {};
        const auto shots = folder.entryList({QStringLiteral("wayland-screenshot*.png")});
        return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first()));
    }

private:
    inline static const QString kSocket = QStringLiteral("kelvaro-e2e");
    QTemporaryDir runtime_;
    QProcess weston_;
    bool ready_ = false;
};

// How many pixels of `image` have `colour`, give or take the compositor's rounding.
int pixelsOf(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto pixel = image.pixel(x, y);
            count += std::abs(qRed(pixel) - qRed(colour)) <= 8 &&
                     std::abs(qGreen(pixel) - qGreen(colour)) <= 8 &&
                     std::abs(qBlue(pixel) - qBlue(colour)) <= 8;
        }
    return count;
}

// The program started natively on the compositor with one argument (or none).
class Program {
public:
    Program(Compositor& compositor, const QString& argument) {
        const auto built = QStringLiteral(KELVARO_PROGRAM);
        file_ = folder_.file(QStringLiteral("kelvaro"));
        QFile::copy(built, file_);
        QFile::setPermissions(file_, QFile::permissions(built));
        auto environment = compositor.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(file_, argument.isEmpty() ? QStringList{} : QStringList{argument});
        process_.waitForStarted(5000);
    }
    ~Program() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool running() const { return process_.state() == QProcess::Running; }
    // What it said, and how it ended if it did.
    QString output() {
        auto said = QString::fromLocal8Bit(process_.readAll());
        if (!running())
            said += QStringLiteral("\nended: %1, status %2")
                        .arg(process_.errorString())
                        .arg(process_.exitCode());
        return said;
    }

private:
    testing::ProgramFolder folder_;
    QString file_;
    QProcess process_;
};

// Waits until the screen shows at least `pixels` of `colour`; the last screenshot's
// count otherwise.
std::optional<int> waitForColour(Compositor& compositor, Program& program, QRgb colour,
                                 int pixels) {
    QElapsedTimer waited;
    waited.start();
    int seen = 0;
    while (waited.elapsed() < kStartMs && program.running()) {
        seen = pixelsOf(compositor.screenshot(), colour);
        if (seen >= pixels)
            return std::nullopt;
        QTest::qWait(250);
    }
    return seen;
}

// Started with a picture, with a folder (whose first picture the file list picks),
// and with nothing: each shows what it should, and none ends the program.
TEST(Wayland, ShowsPicturesNativelyWithoutAnXServer) {
    Compositor compositor;
    ASSERT_TRUE(compositor.ready()) << compositor.log().toStdString();
    testing::PictureFolder pictures;
    constexpr QRgb kRed = qRgb(200, 30, 30);
    constexpr QRgb kBlue = qRgb(30, 60, 200);
    pictures.picture(QStringLiteral("a.jpg"), 240, 160, QColor(kRed));
    pictures.picture(QStringLiteral("b.png"), 200, 150, QColor(kBlue));
    const auto sub = pictures.folder(QStringLiteral("sub"));
    testing::writePicture(sub + QStringLiteral("/c.gif"), 220, 140, QColor(kBlue));

    const struct {
        const char* how;
        QString argument;
        QRgb colour; // 0: nothing to look for but the program still running
        int pixels;
    } starts[] = {
        {"a JPEG on the command line", pictures.file(QStringLiteral("a.jpg")), kRed,
         240 * 160 * 9 / 10},
        {"a folder on the command line", sub, kBlue, 220 * 140 * 9 / 10},
        {"nothing on the command line", QString(), 0, 0},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.how);
        Program program(compositor, start.argument);
        if (start.colour) {
            const auto seen = waitForColour(compositor, program, start.colour, start.pixels);
            EXPECT_FALSE(seen.has_value())
                << "the picture's pixels on the screen: " << seen.value_or(0) << " of "
                << start.pixels;
        } else {
            QTest::qWait(4000);
        }
        EXPECT_TRUE(program.running()) << program.output().toStdString();
    }
}

} // namespace
} // namespace kelvaro::e2e
