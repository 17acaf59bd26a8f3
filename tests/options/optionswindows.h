#pragma once
// Finding the options dialog and the password prompt among the open windows.

#include "app/frmcontrols.h"
#include "fixtures.h"
#include "options/frmoptions.h"
#include "options/passwordhash.h"
#include "package/frmpassword.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {

// The visible top-level window of that class, or nothing.
template <class W> W* openWindow() {
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Lets closed windows go, so a later look finds only the open ones.
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// File > Options, and the window it opened.
inline frmoptions* openOptions(RunningApp& app) {
    app.main().file_options->trigger();
    return openWindow<frmoptions>();
}

// The settings file as it is on disk.
inline Settings settingsOnDisk(RunningApp& app) {
    Settings read;
    EXPECT_EQ(loadsettings(toFsPath(app.folder.file(QString::fromLatin1(kSettingsFileName))), read),
              SettingsLoad::loaded);
    return read;
}

inline Settings withPassword(const QString& stored) {
    auto settings = ProgramFolder::defaultSettings();
    settings.password = stored.toStdString();
    return settings;
}

} // namespace kelvaro::testing
