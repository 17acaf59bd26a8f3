#include "storage/settings.h"

#include "storage/failures.h"
#include "storage/filelock.h"
#include "storage/recordfile.h"

#include <array>
#include <system_error>

namespace kelvaro {

namespace {

// Bytes beyond record 1 that a save keeps; a larger file is no settings file the
// program made, and only this much of its rest is read.
constexpr std::size_t kKeptTail = 64 * 1024;

// The six fields in file order, each kTextFieldWidth wide.
std::array<std::string*, 6> fieldsOf(Settings& settings) {
    return {&settings.seconds,  &settings.firstimage, &settings.loop,
            &settings.password, &settings.browser,    &settings.editor};
}

std::array<const std::string*, 6> fieldsOf(const Settings& settings) {
    return {&settings.seconds,  &settings.firstimage, &settings.loop,
            &settings.password, &settings.browser,    &settings.editor};
}

} // namespace

SettingsLoad loadSettings(const std::filesystem::path& file, Settings& settings) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return SettingsLoad::missing;
    }
    // Record 1 alone holds the settings, whatever the file's size.
    const auto bytes = readFileBytes(file, kSettingsRecordLength);
    if (!bytes) {
        return bytes.failure().is(FileFailure::fileNotFound) ? SettingsLoad::missing
                                                             : SettingsLoad::damaged;
    }
    // Record 1 must be whole; a shorter file holds no record at all.
    if (bytes->size() < kSettingsRecordLength) {
        return SettingsLoad::damaged;
    }
    const std::string_view record = std::string_view(*bytes).substr(0, kSettingsRecordLength);
    std::size_t offset = 0;
    for (std::string* field : fieldsOf(settings)) {
        auto text = readTextField(record, offset);
        if (!text) {
            return SettingsLoad::damaged;
        }
        *field = std::move(*text);
        offset += kTextFieldWidth;
    }
    return SettingsLoad::loaded;
}

namespace {

Status writeSettings(const std::filesystem::path& file, const Settings& settings) {
    std::string bytes(kSettingsRecordLength, ' ');
    std::size_t offset = 0;
    for (const std::string* field : fieldsOf(settings)) {
        writeTextField(bytes, offset, *field);
        offset += kTextFieldWidth;
    }
    // Bytes beyond record 1 belong to no setting, but they are not ours to drop.
    auto old = readFileBytes(file, kSettingsRecordLength + kKeptTail);
    if (old) {
        if (old->size() > kSettingsRecordLength) {
            bytes.append(*old, kSettingsRecordLength);
        }
    } else if (!old.failure().is(FileFailure::fileNotFound)) {
        return old.failure();
    }
    return writeFileAtomically(file, bytes);
}

} // namespace

Status saveSettings(const std::filesystem::path& file, const Settings& settings) {
    return withFileLock(file, [&] { return writeSettings(file, settings); });
}

Status updateSettings(const std::filesystem::path& file,
                      const std::function<void(Settings&)>& change) {
    return withFileLock(file, [&] {
        Settings now;
        loadSettings(file, now);
        change(now);
        return writeSettings(file, now);
    });
}

bool settingsOversized(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return !error && size > kSettingsRecordLength + kKeptTail;
}

} // namespace kelvaro
