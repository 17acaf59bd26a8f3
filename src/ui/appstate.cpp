#include "ui/appstate.h"

#include "storage/settings.h"
#include "ui/mainwindow.h"

#include "core/passwordhash.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

namespace kelvaro {

AppState::AppState(QString folder, Platform& services)
    : programFolder(std::move(folder)), toolFolder(programFolder), platform(services) {}

QString AppState::programFile(const QString& name) const {
    return programFolder + QLatin1Char('/') + name;
}

QString AppState::toolFile(const QString& name) const {
    return toolFolder + QLatin1Char('/') + name;
}

DescriptionStore AppState::store() const {
    return DescriptionStore(toFsPath(programFile(QStringLiteral("data"))));
}

QStringList AppState::ownFiles() const {
    return {programFile(QString::fromLatin1(kSettingsFileName)),
            programFile(QStringLiteral("data")), programFile(QStringLiteral("custom")),
            programFile(QString::fromLatin1(kDownloadFileName))};
}

QWidget* AppState::messageParent() const {
    return main;
}

void AppState::reportDamagedSettings(const QString& file, bool passwordLost) {
    // The copy is taken before any save can rewrite the file.
    const auto copy = damagedSettingsCopy();
    QFile::remove(copy);
    const bool copied = QFile::copy(file, copy);
    auto text =
        QStringLiteral("The settings file %1 is damaged.").arg(QDir::toNativeSeparators(file));
    if (copied)
        text +=
            QStringLiteral("  A copy of it was kept as %1.").arg(QDir::toNativeSeparators(copy));
    if (passwordLost)
        text += QStringLiteral("  Its password cannot be read, so the options and pictures for "
                               "mature audiences stay locked.");
    else
        text += QStringLiteral("  Settings that could not be read are left empty.");
    text += QStringLiteral("  To start afresh, remove the settings file and reinstall Kelvaro.");
    platform.messages->show(messageParent(), text);
}

QString AppState::damagedSettingsCopy() const {
    return programFile(QString::fromLatin1(kSettingsFileName) + QStringLiteral(".damaged"));
}

bool AppState::loadsettings() {
    // Longer than any text a stored field decodes to: if it is still there, the
    // load never reached the password.
    const std::string unread(4096, '\0');
    Settings settings{opt_seconds.toStdString(), opt_firstimage.toStdString(),
                      opt_loop.toStdString(),    unread,
                      opt_browser.toStdString(), opt_editor.toStdString()};
    const auto name = programFile(QString::fromLatin1(kSettingsFileName));
    const auto result = kelvaro::loadsettings(toFsPath(name), settings);
    if (result == SettingsLoad::missing)
        return false;
    // A password that cannot be read guards as firmly as any: the options and
    // mature pictures stay locked rather than open.
    const bool passwordLost =
        settings.password == unread || isDamagedPassword(QString::fromStdString(settings.password));
    if (passwordLost)
        settings.password = unreadablePassword().toStdString();
    if (result == SettingsLoad::damaged || passwordLost)
        reportDamagedSettings(name, passwordLost);
    else if (settingsOversized(toFsPath(name)))
        platform.messages->show(
            messageParent(),
            QStringLiteral("The settings file %1 is larger than any settings file Kelvaro "
                           "writes; only its settings were read.")
                .arg(QDir::toNativeSeparators(name)));
    opt_seconds = QString::fromStdString(settings.seconds);
    opt_firstimage = QString::fromStdString(settings.firstimage);
    opt_loop = QString::fromStdString(settings.loop);
    opt_password = QString::fromStdString(settings.password);
    opt_browser = QString::fromStdString(settings.browser);
    opt_editor = QString::fromStdString(settings.editor);
    return true;
}

QString AppState::finddescription(const QString& fileName, const QString& folder) const {
    return QString::fromStdString(
        store().finddescription(fileName.toStdString(), folder.toStdString()));
}

} // namespace kelvaro
