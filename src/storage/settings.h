#pragma once
// The settings file 10000000.dat: one 1524-byte record of six encoded fields.

#include "storage/outcome.h"

#include <filesystem>
#include <functional>
#include <string>

namespace kelvaro {

inline constexpr std::size_t kSettingsRecordLength = 1524;
inline constexpr const char* kSettingsFileName = "10000000.dat";

// The six settings as texts (UTF-8), in file order.
struct Settings {
    std::string seconds;    // seconds between slide-show images, as typed
    std::string firstimage; // "1": a show starts at the first image
    std::string loop;       // "1": a show loops
    std::string password;   // the stored password field (see options/passwordhash.h)
    std::string browser;    // path of the web browser, empty = none
    std::string editor;     // path of the image editor, empty = none
};

enum class SettingsLoad {
    loaded,  // all six fields read
    missing, // the file does not exist: the program cannot start
    damaged, // the file could not be read whole, or a field did not decode
};

// Reads the settings file into `settings`. Fields read before a damaged one keep
// their new values; the others keep what `settings` held.
SettingsLoad loadSettings(const std::filesystem::path& file, Settings& settings);

// Writes the six settings as record 1, keeping the bytes the file holds beyond
// it up to 64 KiB. Replaces the file atomically, holding the file's lock
// (storage/filelock.h).
Status saveSettings(const std::filesystem::path& file, const Settings& settings);

// Reads the settings as the file holds them now, lets `change` change them and
// writes them back, all under the file's lock: settings another window or
// kvtool saved meanwhile are kept where `change` leaves them alone. A missing
// file starts from empty settings.
Status updateSettings(const std::filesystem::path& file,
                      const std::function<void(Settings&)>& change);

// Whether the file is larger than any settings file the program makes: only
// record 1 and 64 KiB after it are ever read.
bool settingsOversized(const std::filesystem::path& file);

} // namespace kelvaro
