/*
 * Drives the running application through clicks, so that a test can open a package, pick a picture
 * in it and look at the outcome. SetUp() finishes startup and starts recording info label
 * captions; open() then writes a package and clicks it, and pick() needs that package open. The
 * pictures come from served(), whose address goes into a record().
 */
#include "packageviewingfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

namespace kelvaro::testing {

void PackageViewing::SetUp() {
    app.finishStartup();
    state().platform().intervals.transferTimeoutMs = 3000;
    QObject::connect(&mainWindow().infoLabel(), &Label::change,
                     [this] { captions.append(mainWindow().infoLabel().caption()); });
}

PackageRecord PackageViewing::record(const QString& name, const QString& address, Flags flags,
                                     const QString& home) {
    // The address goes in before the name, the reverse of the parameter order.
    return PackageRecord{0,
                         address.toStdString(),
                         name.toStdString(),
                         (name + QStringLiteral(" described")).toStdString(),
                         home.toStdString(),
                         flags.allowSave,
                         "01/02/2024, 10:11:12",
                         "Kelvaro 4.0",
                         flags.login,
                         flags.mature};
}

QString PackageViewing::served(const QByteArray& path, int width, int height) {
    // The body is a PNG whatever the path ends in, so "/sunset.jpg" delivers PNG bytes.
    web.serve(path, CannedResponse::content(png(width, height)));
    return web.url(QString::fromLatin1(path));
}

void PackageViewing::open(const std::vector<PackageRecord>& records, const QString& name) {
    ASSERT_TRUE(writePackage(toFsPath(pics.file(name)), records).ok());
    // Opening the same name again rewrites the file and skips the walk, since the row is already
    // listed.
    if (!mainWindow().fileList().items().contains(name))
        app.walkTo(pics.path());
    clickRow(mainWindow().fileList(), name);
    // Cleared after the click, so captions caused by opening are dropped and those of a later
    // pick() are kept.
    captions.clear();
}

void PackageViewing::pick(int index) {
    clickRow(mainWindow().packageList(), index);
    ASSERT_TRUE(waitWhileBusy());
}

QString PackageViewing::caption() {
    return mainWindow().infoLabel().caption();
}

QString PackageViewing::download() {
    return state().downloadFile();
}

QSize PackageViewing::shownSize() {
    return state().imageWindow()->pictureLabel().size();
}

} // namespace kelvaro::testing
