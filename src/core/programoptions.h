#pragma once
// The six settings as the program uses them, read from the settings file's texts
// once: the slide show's interval and switches as numbers and flags, the password
// in its stored form, the two programs' paths.

#include "core/slideshowrules.h"
#include "storage/settings.h"

#include <QString>

namespace kelvaro {

struct ProgramOptions {
    // The seconds between pictures as the options dialog shows them again.
    QString seconds;
    int slideIntervalMs = kSlideFallbackMs;
    // A show begins at the list's first entry rather than at the selected one.
    bool startAtFirstPicture = false;
    // A show starts again after its last entry.
    bool loop = false;
    QString password; // the stored form (core/passwordhash.h)
    QString browser;  // empty: none chosen
    QString editor;   // empty: none chosen

    static ProgramOptions fromSettings(const Settings& settings);
    Settings toSettings() const;
};

} // namespace kelvaro
