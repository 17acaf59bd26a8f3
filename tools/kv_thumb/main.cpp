// kv_thumb FOLDER: the pictures of a folder as a sheet of thumbnails, in a
// window; kv_thumb --sheet FILE FOLDER writes the sheet as one picture instead.
// Thumbnails come from and go to the desktop's shared thumbnail cache.

#include "thumbnailcache.h"
#include "thumbnails.h"
#include "thumbwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImageWriter>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>
#include <cstring>

// With --sheet the whole job is done before main returns and no event loop runs; otherwise the
// window lives until it is closed. A wrong number of folders gives 2; a missing folder, a folder
// without pictures or a failed write gives 1.
int main(int argc, char* argv[]) {
    // Writing a sheet needs no screen.
    const bool sheetOnly = std::any_of(argv + 1, argv + argc, [](const char* a) {
        // The value may follow as its own argument or after an equals sign; 8 is the length of
        // "--sheet=".
        return std::strcmp(a, "--sheet") == 0 || std::strncmp(a, "--sheet=", 8) == 0;
    });
    // This must come before the QApplication, whose constructor picks the platform plugin. A
    // platform the user has set is kept.
    if (sheetOnly && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kv_thumb"));
    QApplication::setOrganizationName(QStringLiteral("Kelvaro"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the pictures of a folder as a sheet of thumbnails."));
    parser.addHelpOption();
    const QCommandLineOption sheetOption(
        QStringLiteral("sheet"), QStringLiteral("Write the sheet to <file> and show no window."),
        QStringLiteral("file"));
    parser.addOption(sheetOption);
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder to show."));
    parser.process(app);

    const auto arguments = parser.positionalArguments();
    if (arguments.size() != 1) {
        std::fputs("kv_thumb: give one folder (put quotes around a path with blanks).\n", stderr);
        return 2;
    }
    const auto folder = arguments.front();
    // Without this check a missing folder would look just like an empty one, since listing it
    // gives no names.
    if (!QDir(folder).exists()) {
        const auto text = QStringLiteral("The folder %1 cannot be found.").arg(folder);
        if (sheetOnly) {
            std::fprintf(stderr, "kv_thumb: %s\n", qPrintable(text));
        } else {
            QMessageBox::warning(nullptr, QStringLiteral("Kelvaro"), text);
        }
        return 1;
    }

    if (sheetOnly) {
        // A null sheet means there was nothing to list: unreadable pictures still get a cell.
        const auto sheet = kelvaro::buildSheet(folder, kelvaro::sharedThumbnail);
        if (sheet.isNull()) {
            std::fputs("kv_thumb: the folder holds no pictures.\n", stderr);
            return 1;
        }
        QImageWriter writer(parser.value(sheetOption));
        if (!writer.write(sheet)) {
            std::fprintf(stderr, "kv_thumb: %s\n", qPrintable(writer.errorString()));
            return 1;
        }
        return 0;
    }

    // Declared after app and so destroyed before it: the window's destructor can wait for its
    // workers while the application still exists.
    kelvaro::ThumbWindow window(folder);
    window.show();
    return QApplication::exec();
}
