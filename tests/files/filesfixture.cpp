#include "filesfixture.h"

#include "app/frmcontrols.h"
#include "platform/listbox.h"

#include <QImage>

namespace kelvaro::testing {

void FilesTest::SetUp() {
    ASSERT_TRUE(app.started);
    app.finishStartup();
}

QString FilesTest::pictureFolder(const PictureFolder& where, bool viaParent) {
    return viaParent ? where.folder(QStringLiteral("sub")) : where.path();
}

void FilesTest::showFolder(const PictureFolder& where, bool viaParent) {
    app.walkTo(where.path());
    if (viaParent)
        main().dirlist->setText(QStringLiteral("sub"));
    ASSERT_EQ(main().currentFolder(), pictureFolder(where, viaParent));
}

void FilesTest::picture(const QString& folder, const QString& name, int width, int height,
                        QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(
        folder + name, name.endsWith(QLatin1String("jpg"), Qt::CaseInsensitive) ? "JPG" : "BMP"));
}

ListBox& FilesTest::files() {
    return *main().filelist;
}

QStringList FilesTest::listed() {
    return files().items();
}

QString FilesTest::selected() {
    return files().text();
}

} // namespace kelvaro::testing
