/*
 * Converts between the settings file's texts and the typed options.
 */
#include "core/programoptions.h"

#include "core/slideshowrules.h"

namespace kelvaro {

ProgramOptions ProgramOptions::fromSettings(const Settings& settings) {
    // Values are matched to members by position. The seconds text is kept beside the interval, so
    // saving writes back what was entered, not the limited milliseconds.
    return {QString::fromStdString(settings.seconds),  kelvaro::slideIntervalMs(settings.seconds),
            settingIsOne(settings.firstimage),         settingIsOne(settings.loop),
            QString::fromStdString(settings.password), QString::fromStdString(settings.browser),
            QString::fromStdString(settings.editor)};
}

Settings ProgramOptions::toSettings() const {
    return {seconds.toStdString(),  startAtFirstPicture ? "1" : "0", loop ? "1" : "0",
            password.toStdString(), browser.toStdString(),           editor.toStdString()};
}

} // namespace kelvaro
