/*
 * Keeps the state the windows share and works out the paths of the program's own files. Most
 * setters only store a value; a slide show flag also signals its change. Options are replaced only
 * after a complete read, and the download file is chosen once, then remembered.
 */
#include "ui/appstate.h"

#include "core/passwordhash.h"
#include "platform/paths.h"
#include "storage/settings.h"
#include "ui/mainwindow.h"

namespace kelvaro {

AppState::AppState(QString folder, Platform& services)
    : programFolder_(std::move(folder)), toolFolder_(programFolder_), platform_(services) {}

bool AppState::slideshowOn(SlideShowKind kind) const {
    return kind == SlideShowKind::folder ? folderShowOn_ : searchShowOn_;
}

void AppState::setSlideshowOn(SlideShowKind kind, bool on) {
    auto& flag = kind == SlideShowKind::folder ? folderShowOn_ : searchShowOn_;
    // Setting the same value again emits nothing. The flag is stored before the signal, so a slot
    // that asks slideshowOn gets the new value.
    if (flag == on)
        return;
    flag = on;
    emit slideshowChanged(kind, on);
}

void AppState::setPackageSource(const QString& home, const QString& extension) {
    package_.home = home;
    package_.extension = extension;
}

// Leaves home and extension as they were; setPackageSource replaces them.
void AppState::forgetPackage() {
    package_.login.reset();
    package_.allowSave = false;
    setPackageOpen(false);
}

void AppState::reloadOptions() {
    // Works on a copy, because loadSettings may have changed some fields before it meets a damaged
    // one.
    auto settings = options_.toSettings();
    if (loadSettings(toFsPath(programFile(QString::fromLatin1(kSettingsFileName))), settings) !=
            SettingsLoad::loaded ||
        isDamagedPassword(QString::fromStdString(settings.password)))
        return;
    options_ = ProgramOptions::fromSettings(settings);
}

void AppState::setWindows(MainWindow* main, ImageWindow* image, FullScreenWindow* fullscreen) {
    main_ = main;
    image_ = image;
    fullscreen_ = fullscreen;
}

QString AppState::programFile(const QString& name) const {
    return programFolder_ + QLatin1Char('/') + name;
}

QString AppState::downloadFile() const {
    if (!downloadFile_.isEmpty())
        return downloadFile_;
    // Each copy running holds the lock of its download file for as long as it
    // runs; the lock of a copy that ended (even by a crash) is free again.
    constexpr int kMostCopies = 99;
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        const auto name = programFile(QStringLiteral("%1.dat").arg(copy, 8, 10, QLatin1Char('0')));
        auto claim = std::make_unique<QLockFile>(name + QStringLiteral(".lock"));
        // A lock must not expire by age: after QLockFile's default of 30 seconds another copy
        // could take it from one still running.
        claim->setStaleLockTime(0);
        if (claim->tryLock(0)) {
            // Destroying a QLockFile releases its lock, so the claim is kept as a member for as
            // long as this object lives.
            downloadClaim_ = std::move(claim);
            downloadFile_ = name;
            return downloadFile_;
        }
        if (claim->error() != QLockFile::LockFailedError)
            break; // a folder that takes no lock file: as if this copy were alone
    }
    // Also reached when all 99 names are taken. No lock is held then, but the name is remembered
    // like a claimed one.
    downloadFile_ = programFile(QString::fromLatin1(kDownloadFileName));
    return downloadFile_;
}

QString AppState::toolFile(const QString& name) const {
    return toolFolder_ + QLatin1Char('/') + name;
}

DescriptionStore AppState::store() const {
    return DescriptionStore(toFsPath(programFile(QStringLiteral("data"))));
}

QStringList AppState::ownFiles() const {
    // Asking for this list can itself claim the download file, through downloadFile.
    return {programFile(QString::fromLatin1(kSettingsFileName)),
            programFile(QStringLiteral("data")), programFile(QStringLiteral("custom")),
            downloadFile()};
}

QWidget* AppState::messageParent() const {
    return main_;
}

QString AppState::findDescription(const QString& fileName, const QString& folder) const {
    return QString::fromStdString(
        store().findDescription(fileName.toStdString(), folder.toStdString()));
}

} // namespace kelvaro
