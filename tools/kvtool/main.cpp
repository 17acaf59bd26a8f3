// kvtool: the program's file formats from the command line.

#include "commands.h"
#include "core/programfolder.h"
#include "platform/paths.h"
#include "storage/settings.h"

#include <QCoreApplication>

#include <iostream>

namespace {

constexpr int kUsage = 2;

constexpr const char* kHelp =
    "usage: kvtool COMMAND [ARGUMENTS]\n"
    "  encode                      UTF-8 text on standard input -> its stored form\n"
    "  decode                      a stored form on standard input -> its text\n"
    "  settings [FILE]             the six settings (default: the program's settings file)\n"
    "  store [DATA_DIR]            every record of the description store\n"
    "  describe DATA_DIR FILE_NAME FOLDER DESCRIPTION KEYWORDS\n"
    "                              writes the record of one picture\n"
    "  package FILE                every record of a package file\n"
    "  write-default-settings FILE [BROWSER]\n"
    "                              writes a settings file with the first settings\n";

int usage() {
    std::cerr << kHelp;
    return kUsage;
}

// The program folder the viewer itself uses: beside kvtool, or the user's data
// folder after a system-wide install.
std::filesystem::path programFolder() {
    return kelvaro::toFsPath(
        kelvaro::findProgramFolders(QCoreApplication::applicationDirPath()).programFolder);
}

} // namespace

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kelvaro"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    namespace tool = kelvaro::kvtool;
    const tool::Arguments arguments(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    const auto given = arguments.size();

    if (command == "encode" && given == 0) {
        return tool::encode();
    }
    if (command == "decode" && given == 0) {
        return tool::decode();
    }
    if (command == "settings" && given <= 1) {
        return tool::settings(given ? std::filesystem::path(arguments[0])
                                    : programFolder() / kelvaro::kSettingsFileName);
    }
    if (command == "store" && given <= 1) {
        return tool::store(given ? std::filesystem::path(arguments[0]) : programFolder() / "data");
    }
    if (command == "describe" && given == 5) {
        return tool::describe(arguments);
    }
    if (command == "package" && given == 1) {
        return tool::package(arguments[0]);
    }
    if (command == "write-default-settings" && (given == 1 || given == 2)) {
        return tool::writeDefaultSettings(arguments[0], given == 2 ? arguments[1] : "");
    }
    return usage();
}
