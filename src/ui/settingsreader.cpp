#include "ui/settingsreader.h"

#include "core/passwordhash.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "storage/settings.h"

#include <QDir>
#include <QFile>

namespace kelvaro {

SettingsReader::SettingsReader(QString programFolder, MessageBoxes& messages)
    : programFolder_(std::move(programFolder)), messages_(messages) {}

QString SettingsReader::file() const {
    return programFolder_ + QLatin1Char('/') + QString::fromLatin1(kSettingsFileName);
}

QString SettingsReader::damagedCopy() const {
    return file() + QStringLiteral(".damaged");
}

std::optional<ProgramOptions> SettingsReader::read(const ProgramOptions& before,
                                                   QWidget* messageParent) const {
    // Longer than any text a stored field decodes to: if it is still there, the
    // read never reached the password.
    const std::string unread(4096, '\0');
    auto settings = before.toSettings();
    settings.password = unread;
    const auto result = loadSettings(toFsPath(file()), settings);
    if (result == SettingsLoad::missing)
        return std::nullopt;
    // A password that cannot be read guards as firmly as any: the options and
    // mature pictures stay locked rather than open.
    const bool passwordLost =
        settings.password == unread || isDamagedPassword(QString::fromStdString(settings.password));
    if (passwordLost)
        settings.password = unreadablePassword().toStdString();
    if (result == SettingsLoad::damaged || passwordLost)
        reportDamage(passwordLost, messageParent);
    else if (settingsOversized(toFsPath(file())))
        messages_.show(messageParent,
                       QStringLiteral("The settings file %1 is larger than any settings file "
                                      "Kelvaro writes; only its settings were read.")
                           .arg(QDir::toNativeSeparators(file())));
    return ProgramOptions::fromSettings(settings);
}

void SettingsReader::reportDamage(bool passwordLost, QWidget* messageParent) const {
    // The copy is taken before any save can rewrite the file.
    const auto copy = damagedCopy();
    QFile::remove(copy);
    const bool copied = QFile::copy(file(), copy);
    auto text =
        QStringLiteral("The settings file %1 is damaged.").arg(QDir::toNativeSeparators(file()));
    if (copied)
        text +=
            QStringLiteral("  A copy of it was kept as %1.").arg(QDir::toNativeSeparators(copy));
    if (passwordLost)
        text += QStringLiteral("  Its password cannot be read, so the options and pictures for "
                               "mature audiences stay locked.");
    else
        text += QStringLiteral("  Settings that could not be read are left empty.");
    text += QStringLiteral("  To start afresh, remove the settings file and reinstall Kelvaro.");
    messages_.show(messageParent, text);
}

} // namespace kelvaro
