#include "ui/appstate.h"

#include "storage/settings.h"
#include "ui/mainwindow.h"

#include "core/passwordhash.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

namespace kelvaro {

AppState::AppState(QString folder, Platform& services)
    : programFolder_(std::move(folder)), toolFolder_(programFolder_), platform_(services) {}

bool AppState::slideshowOn(SlideShowKind kind) const {
    return kind == SlideShowKind::folder ? folderShowOn_ : searchShowOn_;
}

void AppState::setSlideshowOn(SlideShowKind kind, bool on) {
    auto& flag = kind == SlideShowKind::folder ? folderShowOn_ : searchShowOn_;
    if (flag == on)
        return;
    flag = on;
    emit slideshowChanged(kind, on);
}

void AppState::setPackageSource(const QString& home, const QString& extension) {
    package_.kvf_home = home;
    package_.kvf_ext = extension;
}

void AppState::setPackageLogin(const PackageLogin& login) {
    package_.credentials = login;
    package_.kvf_login = login.userName + QLatin1Char('@');
}

void AppState::forgetPackage() {
    package_.kvf_login.clear();
    package_.credentials = {};
    package_.kvf_allowsave = false;
    setPackageMode(false);
}

void AppState::setWindows(MainWindow* main, ImageWindow* image, FullScreenWindow* fullscreen) {
    main_ = main;
    image_ = image;
    fullscreen_ = fullscreen;
}

QString AppState::programFile(const QString& name) const {
    return programFolder_ + QLatin1Char('/') + name;
}

QString AppState::toolFile(const QString& name) const {
    return toolFolder_ + QLatin1Char('/') + name;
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
    return main_;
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
    platform_.messages->show(messageParent(), text);
}

QString AppState::damagedSettingsCopy() const {
    return programFile(QString::fromLatin1(kSettingsFileName) + QStringLiteral(".damaged"));
}

bool AppState::loadsettings() {
    // Longer than any text a stored field decodes to: if it is still there, the
    // load never reached the password.
    const std::string unread(4096, '\0');
    Settings settings{options_.seconds.toStdString(), options_.firstimage.toStdString(),
                      options_.loop.toStdString(),    unread,
                      options_.browser.toStdString(), options_.editor.toStdString()};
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
        platform_.messages->show(
            messageParent(),
            QStringLiteral("The settings file %1 is larger than any settings file Kelvaro "
                           "writes; only its settings were read.")
                .arg(QDir::toNativeSeparators(name)));
    options_ = {
        QString::fromStdString(settings.seconds), QString::fromStdString(settings.firstimage),
        QString::fromStdString(settings.loop),    QString::fromStdString(settings.password),
        QString::fromStdString(settings.browser), QString::fromStdString(settings.editor)};
    return true;
}

QString AppState::finddescription(const QString& fileName, const QString& folder) const {
    return QString::fromStdString(
        store().finddescription(fileName.toStdString(), folder.toStdString()));
}

} // namespace kelvaro
