#pragma once
// Reads the settings file beside the program into the options the program uses,
// at start-up. A damaged file is reported once and a copy of it kept beside it
// before anything can rewrite it; a password it does not yield stays locked.

#include "core/programoptions.h"

#include <QString>
#include <optional>

class QWidget;

namespace kelvaro {

class MessageBoxes;

class SettingsReader {
public:
    SettingsReader(QString programFolder, MessageBoxes& messages);

    // The options the file holds; what it does not yield keeps its value in
    // `before`. Nothing when the file is missing.
    std::optional<ProgramOptions> read(const ProgramOptions& before, QWidget* messageParent) const;
    // Where a damaged settings file is copied.
    QString damagedCopy() const;

private:
    QString file() const;
    void reportDamage(bool passwordLost, QWidget* messageParent) const;

    QString programFolder_;
    MessageBoxes& messages_;
};

} // namespace kelvaro
