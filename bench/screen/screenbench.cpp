// Kelvaro beside the fastest picture viewers, as a person sees them: each program
// is started on a private X server with a JPEG on its command line, and the screen
// is polled (XShm) for a marker colour drawn into the picture. The pictures are
// camera-like: 2, 12 and 24 megapixels with an EXIF block, upright (orientation 1)
// and turned (orientation 6, shown portrait). The whole matrix runs by default:
// screens of 1600 x 1000 and 1920 x 1200, each without a window manager and under
// Openbox. Printed per screen, program and picture, medians of interleaved rounds:
//  - start → pixels: process start until the picture's marker is on the screen;
//  - next: a key (Down in Kelvaro's file list, space in feh, Right in qimgv) until
//    the next picture's marker is on the screen, at rest and with the read-ahead
//    warm; the key is sent by xdotool, whose own start (a few ms) is included;
//  - resident / peak memory (VmRSS / VmHWM) with the first picture shown at rest,
//    and after the next picture;
// with the ratios to feh and to djpeg decoding the same file (process included).
// Exits with 1 when a program's picture did not come on screen, as its figures are
// then missing. With KELVARO_BENCH_SMOKE set (the test command sets it) it runs
// one round on a small picture, with the peers that are installed.
// Usage: kelvaro_bench_screen [--rounds N] [--openbox | --bare] [--screen WxH]
//                             [--pictures LABEL,...] [--kelvaro PROGRAM]
//                             [--only NAME,NAME...]

#include "support/benchmain.h"
#include "xscreen.h"

#include <exiv2/exiv2.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using kelvaro::bench::XScreen;

constexpr QSize kScreens[] = {QSize(1600, 1000), QSize(1920, 1200)};
constexpr QRgb kFirstMarker = 0xffff00ff;  // magenta
constexpr QRgb kSecondMarker = 0xff00ff00; // green
constexpr int kSeenPixels = 4000;          // more than any stray anti-aliased edge
constexpr int kPollMs = 3;
constexpr qint64 kGiveUpMs = 20000;
// Kelvaro's start-up splash, shown before the picture, counts three one-second
// ticks before its windows take keys; every program gets the same rest after its
// picture before the key.
constexpr qint64 kRestBeforeKeyMs = 3500;
constexpr qint64 kRestAfterPictureMs = 1000;

struct PictureKind {
    const char* label;
    QSize size; // as stored; orientation 6 shows it turned, portrait
    int orientation;
};
constexpr PictureKind kPictures[] = {
    {"2MP/1", QSize(1732, 1155), 1},  {"2MP/6", QSize(1732, 1155), 6},
    {"12MP/1", QSize(4240, 2832), 1}, {"12MP/6", QSize(4240, 2832), 6},
    {"24MP/1", QSize(6000, 4000), 1}, {"24MP/6", QSize(6000, 4000), 6}};
constexpr PictureKind kSmokePictures[] = {{"0.3MP/6", QSize(640, 480), 6}};

struct Viewer {
    QString name;
    QString program;
    QStringList arguments; // before the file
    QString nextKey;
};

// A photograph-like picture whose colours all keep every channel between 60 and
// 231, so that neither marker occurs in it, with marker squares over the whole
// picture: one shows whether the viewer shows the picture whole, scaled, or a
// part of it at full size.
QImage markedPicture(QSize size, QRgb marker, int variant) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = ((x * 7919) ^ (y * 104729 + variant * 31)) & 0x1f;
            line[x] =
                qRgb(60 + x * 140 / size.width() + grain, 60 + y * 140 / size.height() + grain,
                     60 + ((x + y) / 28 + variant * 40) % 140 + grain);
        }
    }
    QPainter painter(&picture);
    for (int y = 128; y < size.height(); y += 768)
        for (int x = 128; x < size.width(); x += 768)
            painter.fillRect(x, y, 256, 256, QColor(marker));
    return picture;
}

// What a camera writes, the orientation included; false when it could not.
bool writeCameraExif(const QString& file, int orientation) {
    try {
        const auto image = Exiv2::ImageFactory::open(file.toStdString());
        image->readMetadata();
        auto& exif = image->exifData();
        exif["Exif.Image.Make"] = "Kelvaro bench";
        exif["Exif.Image.Model"] = "Camera 1";
        exif["Exif.Image.Orientation"] = std::uint16_t(orientation);
        exif["Exif.Image.DateTime"] = "2026:12:18 10:00:00";
        exif["Exif.Photo.DateTimeOriginal"] = "2026:12:18 10:00:00";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 125);
        exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
        exif["Exif.Photo.ISOSpeedRatings"] = std::uint16_t(200);
        image->writeMetadata();
        return true;
    } catch (const Exiv2::Error& error) {
        std::fprintf(stderr, "cannot write EXIF into %s: %s\n", qPrintable(file), error.what());
        return false;
    }
}

double median(std::vector<double> values) {
    values.erase(
        std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
        values.end());
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double msOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Memory {
    double residentMb = NAN;
    double peakMb = NAN;
};

Memory memoryOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    Memory memory;
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const auto& line : status.readAll().split('\n')) {
        const auto fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "VmRSS:")
            memory.residentMb = fields[1].toDouble() / 1024;
        else if (fields[0] == "VmHWM:")
            memory.peakMb = fields[1].toDouble() / 1024;
    }
    return memory;
}

struct Run {
    double startMs = NAN;
    double nextMs = NAN;
    Memory atRest;
    Memory afterNext;
};

class Bench {
public:
    Bench(XScreen& screen, QProcessEnvironment environment)
        : screen_(screen), environment_(std::move(environment)) {}
    QSize screenSize() const { return screen_.size(); }

    // Polls until the marker is on the screen; its time since `timer` started, or
    // nothing when the program ended or nothing came.
    std::optional<double> waitFor(QRgb marker, const QElapsedTimer& timer, const QProcess& program,
                                  QPoint* at = nullptr) {
        while (timer.elapsed() < kGiveUpMs && program.state() != QProcess::NotRunning) {
            const auto seen = screen_.look(marker);
            if (seen.pixels >= kSeenPixels) {
                if (at)
                    *at = seen.at;
                return msOf(timer);
            }
            QThread::msleep(kPollMs);
        }
        return std::nullopt;
    }

    bool xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(environment_);
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    Run run(const Viewer& viewer, const QString& file, const QString& label) {
        Run run;
        QProcess program;
        program.setProcessEnvironment(environment_);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        // The pointer away in a corner no window covers: a window that finds it
        // inside on mapping takes the keyboard without a window manager.
        xdotool({QStringLiteral("mousemove"), QString::number(screen_.size().width() - 1),
                 QString::number(screen_.size().height() - 1)});
        QElapsedTimer sinceStart;
        sinceStart.start();
        program.start(viewer.program, viewer.arguments + QStringList{file});
        QPoint at;
        if (const auto shown = waitFor(kFirstMarker, sinceStart, program, &at)) {
            run.startMs = *shown;
            QThread::msleep(ulong(kRestBeforeKeyMs));
            run.atRest = memoryOf(program.processId());
            // The pointer on the picture: without a window manager the keys go to
            // the window under it unless the program took the keyboard itself.
            xdotool(
                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            QElapsedTimer sinceKey;
            sinceKey.start();
            xdotool({QStringLiteral("key"), viewer.nextKey});
            if (const auto next = waitFor(kSecondMarker, sinceKey, program)) {
                run.nextMs = *next;
                QThread::msleep(kRestAfterPictureMs);
                run.afterNext = memoryOf(program.processId());
            }
        }
        if (std::isnan(run.nextMs)) {
            // What the screen showed instead, for the one who runs the bench.
            const auto shot = QStringLiteral("screen-%1-%2.png").arg(viewer.name).arg(label);
            screen_.grab().save(shot);
            std::fprintf(stderr, "  the screen is in %s\n", qPrintable(shot));
        }
        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished(5000);
        }
        // The next program starts on an empty screen.
        QElapsedTimer gone;
        gone.start();
        while (gone.elapsed() < 5000 && (screen_.look(kFirstMarker).pixels >= kSeenPixels ||
                                         screen_.look(kSecondMarker).pixels >= kSeenPixels))
            QThread::msleep(20);
        return run;
    }

    double djpeg(const QString& file) {
        QProcess decoder;
        decoder.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        decoder.start(QStringLiteral("djpeg"), {file});
        decoder.waitForFinished(-1);
        return decoder.exitCode() == 0 ? msOf(timer) : NAN;
    }

private:
    XScreen& screen_;
    QProcessEnvironment environment_;
};

struct Figures {
    std::vector<double> start, next, rest, restPeak, after, afterPeak;
    void add(const Run& run) {
        start.push_back(run.startMs);
        next.push_back(run.nextMs);
        rest.push_back(run.atRest.residentMb);
        restPeak.push_back(run.atRest.peakMb);
        after.push_back(run.afterNext.residentMb);
        afterPeak.push_back(run.afterNext.peakMb);
    }
};

QString ratio(double value, double base) {
    if (std::isnan(value) || std::isnan(base) || base <= 0)
        return QStringLiteral("-");
    return QString::number(value / base, 'f', 2);
}

QString figure(double value, int decimals = 0) {
    return std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'f', decimals);
}

struct Setting {
    QSize screen;
    bool openbox;
};

QString settingName(const Setting& setting) {
    return QStringLiteral("%1x%2 %3")
        .arg(setting.screen.width())
        .arg(setting.screen.height())
        .arg(setting.openbox ? QStringLiteral("Openbox") : QStringLiteral("no window manager"));
}

// One screen setting's rounds and table; false when a figure is missing.
bool runSetting(const Setting& setting, const std::vector<PictureKind>& pictures,
                const std::vector<QString>& firstFiles, const std::vector<Viewer>& viewers,
                int rounds, bool smoke) {
    XScreen screen(setting.screen);
    if (!screen.problem().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(screen.problem()));
        return false;
    }
    if (setting.openbox) {
        if (const auto problem = screen.startWindowManager(QStringLiteral("openbox"));
            !problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return false;
        }
    }

    // The programs keep their settings in a home of the bench's own.
    QTemporaryDir home;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), screen.name());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    for (const auto* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));

    Bench bench(screen, environment);
    std::map<std::pair<int, QString>, Figures> figures;
    std::map<int, std::vector<double>> djpeg;
    // Round 0 warms the page cache and the programs' settings and is not counted;
    // a smoke run shows only that the figures come.
    bool missing = false;
    for (int round = smoke ? 1 : 0; round <= rounds; ++round) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(settingName(setting)),
                     round ? qPrintable(QStringLiteral("round %1 of %2").arg(round).arg(rounds))
                           : "warming up");
        for (int p = 0; p < int(pictures.size()); ++p) {
            const double decoded = bench.djpeg(firstFiles[p]);
            if (round)
                djpeg[p].push_back(decoded);
            for (const auto& viewer : viewers) {
                const auto label = QString::fromLatin1(pictures[p].label).replace('/', 'o') +
                                   QStringLiteral("-%1x%2%3")
                                       .arg(setting.screen.width())
                                       .arg(setting.screen.height())
                                       .arg(setting.openbox ? "-openbox" : "");
                const auto run = bench.run(viewer, firstFiles[p], label);
                if (std::isnan(run.startMs) || std::isnan(run.nextMs)) {
                    std::fprintf(stderr, "  %s, %s: the %s picture did not come on screen\n",
                                 qPrintable(viewer.name), pictures[p].label,
                                 std::isnan(run.startMs) ? "first" : "next");
                    missing = missing || round > 0;
                }
                if (round)
                    figures[{p, viewer.name}].add(run);
            }
        }
    }

    std::printf("\nScreen benchmark: Xvfb %s, %d rounds (medians), %d cores\n",
                qPrintable(settingName(setting)), rounds, QThread::idealThreadCount());
    std::printf("%-8s %-8s %9s %6s %7s %8s %6s %15s %15s\n", "picture", "program", "start ms",
                "/feh", "/djpeg", "next ms", "/feh", "rest RSS/peak", "next RSS/peak");
    for (int p = 0; p < int(pictures.size()); ++p) {
        const double decode = median(djpeg[p]);
        std::printf("%-8s %-8s %9s\n", pictures[p].label, "djpeg", qPrintable(figure(decode, 1)));
        const auto feh = figures.find({p, QStringLiteral("feh")});
        const double fehStart = feh == figures.end() ? NAN : median(feh->second.start);
        const double fehNext = feh == figures.end() ? NAN : median(feh->second.next);
        for (const auto& viewer : viewers) {
            const auto& f = figures[{p, viewer.name}];
            const double start = median(f.start);
            const double next = median(f.next);
            const auto memory = [](const std::vector<double>& resident,
                                   const std::vector<double>& peak) {
                return figure(median(resident)) + QLatin1Char('/') + figure(median(peak)) +
                       QStringLiteral(" MB");
            };
            std::printf("%-8s %-8s %9s %6s %7s %8s %6s %15s %15s\n", pictures[p].label,
                        qPrintable(viewer.name), qPrintable(figure(start, 1)),
                        qPrintable(ratio(start, fehStart)), qPrintable(ratio(start, decode)),
                        qPrintable(figure(next, 1)), qPrintable(ratio(next, fehNext)),
                        qPrintable(memory(f.rest, f.restPeak)),
                        qPrintable(memory(f.after, f.afterPeak)));
        }
    }
    std::fflush(stdout);
    return !missing;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool smoke = kelvaro::bench::smokeRun();
    std::vector<PictureKind> pictures =
        smoke ? std::vector(std::begin(kSmokePictures), std::end(kSmokePictures))
              : std::vector(std::begin(kPictures), std::end(kPictures));
    int rounds = smoke ? 1 : 3;
    bool bare = true;
    bool openbox = !smoke;
    std::vector<QSize> screens(std::begin(kScreens), std::end(kScreens));
    if (smoke)
        screens = {kScreens[0]};
    QString kelvaro = QStringLiteral(KELVARO_PROGRAM);
    QStringList only;
    const auto arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const auto size = i + 1 < arguments.size()
                              ? QSize(arguments[i + 1].section('x', 0, 0).toInt(),
                                      arguments[i + 1].section('x', 1, 1).toInt())
                              : QSize();
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size()) {
            rounds = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == QLatin1String("--openbox")) {
            std::tie(bare, openbox) = std::pair(false, true);
        } else if (arguments[i] == QLatin1String("--bare")) {
            std::tie(bare, openbox) = std::pair(true, false);
        } else if (arguments[i] == QLatin1String("--screen") && !size.isEmpty()) {
            screens = {size};
            ++i;
        } else if (arguments[i] == QLatin1String("--pictures") && i + 1 < arguments.size()) {
            const auto labels = arguments[++i].split(QLatin1Char(','));
            std::erase_if(pictures, [&](const PictureKind& picture) {
                return !labels.contains(QString::fromLatin1(picture.label));
            });
        } else if (arguments[i] == QLatin1String("--kelvaro") && i + 1 < arguments.size()) {
            kelvaro = arguments[++i];
        } else if (arguments[i] == QLatin1String("--only") && i + 1 < arguments.size()) {
            only = arguments[++i].split(QLatin1Char(','));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--rounds N] [--openbox | --bare] [--screen WxH] "
                         "[--pictures 2MP/1,24MP/6,...] [--kelvaro PROGRAM] [--only NAME,...]\n",
                         argv[0]);
            return 2;
        }
    }
    for (const auto* needed : {"Xvfb", "xdotool", "djpeg"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(needed)).isEmpty()) {
            std::fprintf(stderr, "%s is not installed: run bench/screen/setup\n", needed);
            return 1;
        }
    }
    if (openbox && QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        std::fprintf(stderr, "openbox is not installed: run bench/screen/setup\n");
        return 1;
    }

    std::vector<Viewer> viewers{{QStringLiteral("kelvaro"), kelvaro, {}, QStringLiteral("Down")}};
    // feh opens the file's folder only with --start-at, as Kelvaro and qimgv do, and
    // turns a picture as its EXIF block says only with --auto-rotate, as they do.
    const Viewer peers[] = {
        {QStringLiteral("feh"),
         QStringLiteral("feh"),
         {QStringLiteral("--auto-rotate"), QStringLiteral("--start-at")},
         QStringLiteral("space")},
        {QStringLiteral("qimgv"), QStringLiteral("qimgv"), {}, QStringLiteral("Right")}};
    for (const auto& peer : peers) {
        if (!only.isEmpty() && !only.contains(peer.name))
            continue;
        if (QStandardPaths::findExecutable(peer.program).isEmpty())
            std::fprintf(stderr, "%s is not installed (bench/screen/setup installs it)\n",
                         qPrintable(peer.program));
        else
            viewers.push_back(peer);
    }

    // Per picture a folder of two pictures: the first with the first marker, the
    // next (in name order) with the second.
    QTemporaryDir folders;
    std::vector<QString> firstFiles;
    for (const auto& picture : pictures) {
        const auto folder = folders.filePath(QString::fromLatin1(picture.label).replace('/', 'o'));
        QDir().mkpath(folder);
        firstFiles.push_back(folder + QStringLiteral("/a.jpg"));
        const auto second = folder + QStringLiteral("/b.jpg");
        markedPicture(picture.size, kFirstMarker, 0).save(firstFiles.back(), "JPG", 90);
        markedPicture(picture.size, kSecondMarker, 1).save(second, "JPG", 90);
        if (!writeCameraExif(firstFiles.back(), picture.orientation) ||
            !writeCameraExif(second, picture.orientation))
            return 1;
    }

    bool complete = true;
    for (const bool managed : {false, true}) {
        if ((managed && !openbox) || (!managed && !bare))
            continue;
        for (const auto& size : screens)
            complete = runSetting({size, managed}, pictures, firstFiles, viewers, rounds, smoke) &&
                       complete;
    }
    if (!complete) {
        std::fprintf(stderr, "some figures are missing: a picture did not come on screen\n");
        return 1;
    }
    return 0;
}
