#pragma once
// The running application with a folder for packages and a web server on
// 127.0.0.1 serving their pictures.

#include "localwebserver.h"
#include "package/packagerecord.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "support/qtprinting.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace kelvaro::testing {

struct Flags {
    bool allowSave = false;
    bool login = false;
    bool mature = false;
};

class PackageViewing : public ::testing::Test {
protected:
    void SetUp() override;

    AppState& state() { return app.state(); }
    MainWindow& mainWindow() { return app.mainWindow(); }

    PackageRecord record(const QString& name, const QString& address, Flags flags = {},
                         const QString& home = QStringLiteral("http://home.example/"));
    // Serves a picture of the given size at `path` and gives its address.
    QString served(const QByteArray& path, int width, int height);
    // Writes the package and opens it by a click on it in the file list.
    void open(const std::vector<PackageRecord>& records, const QString& name = "p.kvf");
    // Clicks the package list's entry and waits, as a person watching the
    // hourglass does, until its fetch has ended.
    void pick(int index);
    QString caption();
    QString download();
    QSize shownSize();

    RunningApp app;
    PictureFolder pics;
    LocalWebServer web;
    // Every caption the info label took since the package was opened.
    QStringList captions;
};

} // namespace kelvaro::testing
