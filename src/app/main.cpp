// Kelvaro 4: a desktop image browser and organiser.

#include "app/application.h"
#include "browse/fileselection.h"
#include "core/programfolder.h"
#include "platform/deferrediconstyle.h"
#include "platform/startpicture.h"
#include "ui/listreadahead.h"
#include "ui/version.h"

#include <QApplication>
#include <QThread>
#include <cstdio>
#include <optional>
#include <string_view>

int main(int argc, char* argv[]) {
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return std::printf("Kelvaro %d.%d.%d\n", kelvaro::kVersionMajor, kelvaro::kVersionMinor,
                           kelvaro::kVersionRevision) < 0;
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
    if (argc > 1)
        startPicture.emplace(QString::fromLocal8Bit(argv[1]), kelvaro::kDecodeAtOnceBytes);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro"));
    QApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    QApplication::setQuitOnLastWindowClosed(false);
    kelvaro::deferToolbarExtensionIcons();

    const auto folders = kelvaro::findProgramFolders(QCoreApplication::applicationDirPath());
    kelvaro::Application kelvaro(folders.programFolder, kelvaro::Platform::real());
    kelvaro.module().setToolFolder(folders.toolFolder);
    if (startPicture)
        kelvaro.selection().readAhead().startWith(std::move(*startPicture));
    const auto arguments = QCoreApplication::arguments();
    if (!kelvaro.Main(arguments.size() > 1 ? arguments.at(1) : QString()))
        return 1;
    return QApplication::exec();
}
