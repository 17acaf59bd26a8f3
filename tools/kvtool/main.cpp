// kvtool: the program's file formats from the command line.

#include "commands.h"
#include "core/programfolder.h"
#include "platform/paths.h"
#include "storage/settings.h"
#include "xmpcommands.h"

#include <QCoreApplication>

#include <iostream>
#include <optional>

namespace {

// Differs from the 1 that the commands return, so a script can tell a wrong call from a command
// that failed.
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
    "                              writes a settings file with the first settings\n"
    "  export-xmp [DATA_DIR] [--into-pictures] [--force]\n"
    "                              every description and its keywords as XMP beside\n"
    "                              its picture (picture.jpg.xmp), or inside it\n"
    "  import-xmp [--data DATA_DIR] [--force] FOLDER...\n"
    "                              the XMP or IPTC caption and keywords of every\n"
    "                              picture of the folders into the store\n"
    "  --help                      this text\n"
    "DATA_DIR is the program's description store unless given. A newer caption is\n"
    "kept unless --force is given; what is left out is named on standard error.\n";

// Sends the help to standard error, leaving standard output free of anything a caller might parse
// as results.
int usage() {
    std::cerr << kHelp;
    return kUsage;
}

// The options of the XMP commands and the rest of their arguments; nothing when
// an option is not known or lacks its value.
struct XmpArguments {
    kelvaro::kvtool::XmpOptions options;
    // Filled only for import-xmp; export-xmp takes its store folder from rest.
    std::optional<std::filesystem::path> data;
    // The arguments that are not options, in the order given: at most one store folder for
    // export-xmp, one or more picture folders for import-xmp.
    std::vector<std::filesystem::path> rest;
};

// Serves both XMP commands, and the flag tells them apart: true is export-xmp, which accepts
// --into-pictures, and false is import-xmp, which accepts --data. Options and other arguments may
// be mixed in any order.
std::optional<XmpArguments> xmpArguments(const std::vector<std::string>& arguments,
                                         bool intoPicturesAllowed) {
    XmpArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (argument == "--force") {
            parsed.options.force = true;
        } else if (argument == "--into-pictures" && intoPicturesAllowed) {
            parsed.options.intoPictures = true;
        } else if (argument == "--data" && !intoPicturesAllowed && i + 1 < arguments.size()) {
            // Steps over the value so that it does not land in rest: for "--data d a b", data
            // becomes d and rest holds a and b. If --data is repeated, the last one counts.
            parsed.data = arguments[++i];
        } else if (argument.starts_with("--")) {
            // Also reached by an option of the other command and by a --data with nothing after
            // it. A folder whose name begins with "--" has to be written as "./--name".
            return std::nullopt;
        } else {
            parsed.rest.emplace_back(argument);
        }
    }
    return parsed;
}

// The program folder the viewer itself uses: beside kvtool, or the user's data
// folder after a system-wide install.
std::filesystem::path programFolder() {
    // applicationDirPath needs the QCoreApplication object, so this may be called only after main
    // has made it.
    return kelvaro::toFsPath(
        kelvaro::findProgramFolders(QCoreApplication::applicationDirPath()).programFolder);
}

} // namespace

// Each command is matched together with its number of arguments, so a known command with the wrong
// number falls through to the usage text at the end.
int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    // Both names are set before any folder is looked up, because Qt builds its
    // application-specific standard paths from them.
    QCoreApplication::setApplicationName(QStringLiteral("Kelvaro"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    namespace tool = kelvaro::kvtool;
    // Skips the program name and the command. With argc 4 the range starts at argv + 2 and holds
    // two arguments; with argc 1 the min keeps the start at argv + 1, which is the end, so the
    // list is empty and not reversed.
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
        // describe reads exactly these five by index, so the count here and the indexes there must
        // change together.
        return tool::describe(arguments);
    }
    if (command == "package" && given == 1) {
        return tool::package(arguments[0]);
    }
    if (command == "write-default-settings" && (given == 1 || given == 2)) {
        return tool::writeDefaultSettings(arguments[0], given == 2 ? arguments[1] : "");
    }
    if (command == "export-xmp") {
        // The second test turns away more than one store folder, and a failed parse ends in the
        // usage text too.
        if (const auto parsed = xmpArguments(arguments, true); parsed && parsed->rest.size() <= 1)
            return tool::exportXmp(
                parsed->rest.empty() ? programFolder() / "data" : parsed->rest[0], parsed->options);
    }
    if (command == "import-xmp") {
        // At least one folder is required, as there is no default to import from. The fallback
        // store folder is worked out even when --data was given, because value_or takes a ready
        // value.
        if (const auto parsed = xmpArguments(arguments, false); parsed && !parsed->rest.empty())
            return tool::importXmp(parsed->data.value_or(programFolder() / "data"), parsed->rest,
                                   parsed->options);
    }
    if ((command == "--help" || command == "-h") && given == 0) {
        std::cout << kHelp;
        return 0;
    }
    return usage();
}
