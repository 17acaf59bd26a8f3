/*
 * Joins file names onto a program folder or a tool folder and moves the program's options between
 * the settings file and string members. Each description lookup builds a store on the data path
 * and leaves its result in a member, so a caller reads that member after the call.
 */
#include "app/module1.h"

#include "app/frmcontrols.h"
#include "storage/settings.h"

#include "platform/paths.h"

namespace kelvaro {

// toolFolder copies programFolder because folder has been moved from by then, so the class must
// declare programFolder before toolFolder.
Module1::Module1(QString folder, Platform& services)
    : programFolder(std::move(folder)), toolFolder(programFolder), platform(services) {}

QString Module1::programFile(const QString& name) const {
    return programFolder + QLatin1Char('/') + name;
}

QString Module1::toolFile(const QString& name) const {
    return toolFolder + QLatin1Char('/') + name;
}

DescriptionStore Module1::store() const {
    return DescriptionStore(toFsPath(programFile(QStringLiteral("data"))));
}

QStringList Module1::ownFiles() const {
    return {programFile(QString::fromLatin1(kSettingsFileName)),
            programFile(QStringLiteral("data")), programFile(QStringLiteral("custom")),
            programFile(QString::fromLatin1(kDownloadFileName))};
}

QWidget* Module1::messageParent() const {
    return main;
}

bool Module1::loadsettings() {
    // The present option values go in as the starting contents. When the file is missing, the
    // function returns before anything is copied back and the options stay as they were.
    Settings settings{opt_seconds.toStdString(), opt_firstimage.toStdString(),
                      opt_loop.toStdString(),    opt_password.toStdString(),
                      opt_browser.toStdString(), opt_editor.toStdString()};
    const auto file = toFsPath(programFile(QString::fromLatin1(kSettingsFileName)));
    // Qualified, since the plain name would find this member function instead.
    const auto result = kelvaro::loadsettings(file, settings);
    if (result == SettingsLoad::missing)
        return false;
    opt_seconds = QString::fromStdString(settings.seconds);
    opt_firstimage = QString::fromStdString(settings.firstimage);
    opt_loop = QString::fromStdString(settings.loop);
    opt_password = QString::fromStdString(settings.password);
    opt_browser = QString::fromStdString(settings.browser);
    opt_editor = QString::fromStdString(settings.editor);
    return true;
}

void Module1::finddescription(const QString& fileName, const QString& folder) {
    found_description = QString::fromStdString(
        store().finddescription(fileName.toStdString(), folder.toStdString()));
}

} // namespace kelvaro
