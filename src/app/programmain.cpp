// Kelvaro 4: a desktop image browser and organiser.

#include "platform/earlystart.h"

#include "app/application.h"
#include "browse/fileselection.h"
#include "core/programfolder.h"
#include "platform/deferrediconstyle.h"
#include "platform/startpicture.h"
#include "ui/imagewindow.h"
#include "ui/listreadahead.h"

#include <QApplication>
#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Calls `done` once, shortly after the first paint of a widget of `window`: by
// then the painted pixels have reached the X server (and at the latest as the
// program ends).
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> done)
        : window_(window), done_(std::move(done)) {
        qApp->installEventFilter(this);
    }
    ~AfterFirstPaint() override { finish(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            qApp->removeEventFilter(this);
            constexpr int kFlushMs = 50;
            QTimer::singleShot(kFlushMs, this, &AfterFirstPaint::finish);
        }
        return false;
    }

private:
    void finish() {
        if (done_)
            std::exchange(done_, {})();
    }

    QWidget& window_;
    std::function<void()> done_;
};

// The picture the executable decoded, in the pixels it decoded it into.
std::optional<kelvaro::DecodedPicture> takeEarlyPicture(const KelvaroEarlyStart& early) {
    KelvaroEarlyPicture picture{};
    if (!early.takePicture(early.context, &picture))
        return std::nullopt;
    const QImage pixels(static_cast<uchar*>(picture.pixels), picture.width, picture.height,
                        qsizetype(picture.width) * 4, QImage::Format_RGB32, picture.release,
                        picture.pixels);
    const auto modified = QDateTime::fromMSecsSinceEpoch(picture.modifiedSeconds * 1000 +
                                                         picture.modifiedNanoseconds / 1000000);
    return kelvaro::DecodedPicture{{true, picture.fileBytes, modified}, pixels, {}};
}

} // namespace

int kelvaro_program_main(int argc, char* argv[], const KelvaroEarlyStart* early) {
    // On Wayland a window cannot place itself; through XWayland the image window
    // can stand beside the main window. A platform the user chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // The toolkit takes the first thread that asks for its own as the main thread:
    // this one asks before the decode's thread opens the picture's file, else the
    // windows' events and shortcuts would now and then belong to that thread.
    QThread::currentThread();
    // A picture named on the command line is decoded while the toolkit starts.
    std::optional<kelvaro::StartPicture> startPicture;
    kelvaro::StartPicture::DecodedEarlier decodedEarlier;
    if (early && early->takePicture)
        decodedEarlier = [early] { return takeEarlyPicture(*early); };
    if (argc > 1)
        startPicture.emplace(QString::fromLocal8Bit(argv[1]), kelvaro::kDecodeAtOnceBytes,
                             std::move(decodedEarlier));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro"));
    QApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    QApplication::setQuitOnLastWindowClosed(false);
    kelvaro::deferToolbarExtensionIcons();

    const auto folders = kelvaro::findProgramFolders(QCoreApplication::applicationDirPath());
    kelvaro::Application kelvaro(folders.programFolder, kelvaro::Platform::real());
    kelvaro.state().setToolFolder(folders.toolFolder);
    std::optional<AfterFirstPaint> earlyWindowGoes;
    if (early && early->imageWindowPainted)
        earlyWindowGoes.emplace(kelvaro.imageWindow(),
                                [early] { early->imageWindowPainted(early->context); });
    if (startPicture)
        kelvaro.selection().readAhead().startWith(std::move(*startPicture));
    const auto arguments = QCoreApplication::arguments();
    if (!kelvaro.start(arguments.size() > 1 ? arguments.at(1) : QString()))
        return 1;
    return QApplication::exec();
}
