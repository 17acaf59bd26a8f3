// The settings reader on any file content: it must never fail other than by
// reporting a damaged file, and a file it reads whole holds what it reported.
// What was read is then taken as the program takes it: the slide interval within
// its bounds, the switches, and the password's stored form judged whole or damaged.

#include "core/passwordhash.h"
#include "core/programoptions.h"
#include "scratchfolder.h"
#include "storage/settings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kelvaro::fuzzing::ScratchFolder folder;
    const auto file = folder.path() / kelvaro::kSettingsFileName;
    kelvaro::fuzzing::ScratchFolder::put(
        file, std::string_view(reinterpret_cast<const char*>(data), size));
    kelvaro::Settings settings{"a", "b", "c", "d", "e", "f"};
    const auto result = kelvaro::loadSettings(file, settings);
    if (result == kelvaro::SettingsLoad::missing) {
        std::abort();
    }
    if (size < kelvaro::kSettingsRecordLength && result != kelvaro::SettingsLoad::damaged) {
        std::abort();
    }
    if (size < kelvaro::kSettingsRecordLength && settings.seconds != "a") {
        std::abort();
    }
    const auto options = kelvaro::ProgramOptions::fromSettings(settings);
    if (options.slideIntervalMs < kelvaro::kSlideMinimumMs ||
        options.slideIntervalMs > kelvaro::kSlideMaximumMs)
        std::abort();
    if (kelvaro::isDamagedPassword(options.password) &&
        !kelvaro::isHashedPassword(options.password))
        std::abort();
    return 0;
}
