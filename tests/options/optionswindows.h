#pragma once
// Opening the options dialog as a person does, and reading what it saved.

#include "core/passwordhash.h"
#include "fixtures.h"
#include "input.h"
#include "options/optionsdialog.h"
#include "options/passwordprompt.h"
#include "platform/paths.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {

// Ctrl+O on the main window, and the options dialog it opened (nothing when the
// password prompt came instead).
inline OptionsDialog* openOptions(RunningApp& app) {
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::options).shortcut());
    return shownWindow<OptionsDialog>();
}

// The dialog's menu item of that object name ("file_save", "file_close"),
// chosen by its shortcut pressed on the dialog.
inline void pressItem(QWidget& dialog, const char* item) {
    pressShortcut(dialog, child<QAction>(dialog, item).shortcut());
}

// A closed window gives the activation back to the windowing system before
// the person's next act; then it is gone.
inline void afterClosing() {
    QCoreApplication::processEvents();
    settle();
}

// The settings file as it is on disk.
inline Settings settingsOnDisk(RunningApp& app) {
    Settings read;
    EXPECT_EQ(loadSettings(toFsPath(app.folder.file(QString::fromLatin1(kSettingsFileName))), read),
              SettingsLoad::loaded);
    return read;
}

inline Settings withPassword(const QString& stored) {
    auto settings = ProgramFolder::defaultSettings();
    settings.password = stored.toStdString();
    return settings;
}

} // namespace kelvaro::testing
