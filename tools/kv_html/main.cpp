// kv_html FOLDER: writes a gallery page index.html into the folder, with a
// thumbnail, the name and the stored description of every picture.

#include "core/programfolder.h"
#include "gallery.h"
#include "platform/paths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

// Returns 0 when the page was written, 1 when writeGallery fails and 2 when the arguments do not
// name exactly one folder. The flag is looked for in the raw arguments because it decides which
// application class is built, and the parser can only run once that object exists.
int main(int argc, char* argv[]) {
    // With --quiet the tool reports on the terminal and needs no screen.
    const bool quiet = std::any_of(argv + 1, argv + argc, [](const char* a) {
        return std::strcmp(a, "--quiet") == 0 || std::strcmp(a, "-q") == 0;
    });
    // Message boxes need a QApplication; the plain QCoreApplication is enough for quiet runs
    // because report then never opens one.
    std::unique_ptr<QCoreApplication> app;
    if (quiet)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    // The program's own names, so that its data folder is found where it keeps it.
    QCoreApplication::setApplicationName(QStringLiteral("Kelvaro"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvaro"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes index.html into a folder: a gallery of its pictures with their "
                       "descriptions, ready to be put on a web site."));
    parser.addHelpOption();
    parser.addOption({{QStringLiteral("q"), QStringLiteral("quiet")},
                      QStringLiteral("Report on the terminal instead of in a message box.")});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The picture folder."));
    // For --help or an unknown option process() prints its text and ends the program, so the code
    // below sees only options it knows.
    parser.process(*app);

    // Results go to stdout and failures to stderr with the tool's name in front. A message box
    // blocks until it is closed, so main returns only after the user has seen it.
    const auto report = [quiet](bool ok, const QString& text) {
        if (quiet)
            std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "kv_html: ", qPrintable(text));
        else if (ok)
            QMessageBox::information(nullptr, QStringLiteral("Kelvaro"), text);
        else
            QMessageBox::warning(nullptr, QStringLiteral("Kelvaro"), text);
    };
    const auto arguments = parser.positionalArguments();
    if (arguments.size() != 1) {
        report(false, QStringLiteral("Give one folder (put quotes around a path with blanks)."));
        return 2;
    }

    const auto folders = kelvaro::findProgramFolders(QCoreApplication::applicationDirPath());
    const kelvaro::DescriptionStore store(
        kelvaro::toFsPath(folders.programFolder + QStringLiteral("/data")));
    const auto gallery = kelvaro::writeGallery(arguments.front(), store);
    if (!gallery) {
        report(false, QString::fromStdString(gallery.failure().message));
        return 1;
    }
    // With 12 pictures, 2 of them unreadable, the message ends "with 12 pictures. 2 of them could
    // not be read and have no preview."; the last sentence is left out when the count is 0.
    auto text = QStringLiteral("index.html was written in %1 with %2 pictures.")
                    .arg(QDir::toNativeSeparators(arguments.front()))
                    .arg(gallery->pictures);
    if (gallery->unreadable > 0)
        text += QStringLiteral(" %1 of them could not be read and have no preview.")
                    .arg(gallery->unreadable);
    report(true, text);
    return 0;
}
