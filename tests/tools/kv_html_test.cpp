/*
 * Writes an HTML gallery for a folder of pictures and checks the page and thumbnails read back
 * from disk. The fixture fills one folder with awkwardly named files and keeps their descriptions
 * in a store in a separate program folder. Two tests call writeGallery directly; the last runs the
 * built tool from a copy in that program folder, so it has to find the same descriptions by
 * itself.
 */
#include "folders.h"
#include "gallery.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A file that cannot be opened gives an empty text, so a later contains() that must hold fails.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every address of the page, resolved against the folder as a browser would.
QStringList linkedFiles(const QString& folder, const QString& html, const char* attribute) {
    QStringList files;
    // The captured text is taken as it stands: an address holding &amp; would keep those
    // characters and not match the file name.
    const QRegularExpression pattern(QString::fromLatin1(attribute) +
                                     QStringLiteral("=\"([^\"]*)\""));
    // The folder has to end in a slash, because resolving replaces whatever follows the last one.
    const auto base = QUrl::fromLocalFile(folder);
    for (const auto& match : pattern.globalMatch(html)) {
        // StrictMode does not repair a stray percent sign, so "100%" must be written as "100%25"
        // to resolve.
        const QUrl relative(match.captured(1), QUrl::StrictMode);
        // Written unescaped, "javascript:alert(1).jpg" would parse as an address with a scheme and
        // fail here.
        EXPECT_TRUE(relative.isRelative()) << match.captured(1).toStdString();
        files.append(base.resolved(relative).toLocalFile());
    }
    return files;
}

class KvHtml : public ::testing::Test {
protected:
    void SetUp() override {
        pictures.picture(QStringLiteral("beach.jpg"), 400, 100);
        pictures.picture(QStringLiteral("Dog & <cat>.GIF"), 30, 60);
        pictures.picture(QStringLiteral("my #1 100%.bmp"), 20, 20);
        pictures.picture(QStringLiteral("javascript:alert(1).jpg"), 20, 20);
        // Text under a picture's ending: the file is listed but cannot give a thumbnail.
        pictures.text(QStringLiteral("broken.jpg"));
        pictures.picture(QStringLiteral("other.png"), 20, 20);
        pictures.text(QStringLiteral("notes.txt"));
        pictures.text(QStringLiteral("album.kvf"));
        // The markup must come out escaped and the line break as <br>.
        describe(QStringLiteral("beach.jpg"), "Sun <b>& sea</b>\nsecond line");
        describe(QStringLiteral("Dog & <cat>.GIF"), "Friends");
        describe(QStringLiteral("broken.jpg"), "Damaged");
        // Described while the folder was browsed with "." selected.
        describe(QStringLiteral("my #1 100%.bmp"), "Through the dot", "./");
    }

    // `step` is appended to the folder path, so "./" stores the description under another spelling
    // of the same folder.
    void describe(const QString& name, const char* description, const char* step = "") {
        ASSERT_TRUE(
            store.write({name.toStdString(), pictures.path().toStdString() + step, description, ""})
                .ok());
    }

    // The order ignores case: "Dog" stands after "broken", where a plain byte comparison would put
    // it first.
    const QStringList listed{"beach.jpg", "broken.jpg", "Dog & <cat>.GIF",
                             "javascript:alert(1).jpg", "my #1 100%.bmp"};
    ProgramFolder program;
    // Built from `program`, which therefore has to be declared before it.
    DescriptionStore store{toFsPath(program.file(QStringLiteral("data")))};
    PictureFolder pictures;
};

TEST_F(KvHtml, PageShowsEveryPictureWithItsDescriptionAndWorkingLinks) {
    const auto gallery = writeGallery(pictures.path(), store);
    ASSERT_TRUE(gallery.ok()) << gallery.failure().message;
    // The unreadable picture counts in both numbers: five pictures, one of them unreadable.
    EXPECT_EQ(gallery->pictures, listed.size());
    EXPECT_EQ(gallery->unreadable, 1);
    const auto html = readAll(pictures.file(QStringLiteral("index.html")));

    for (const auto& name : listed)
        EXPECT_TRUE(html.contains(QStringLiteral(">%1<").arg(name.toHtmlEscaped())))
            << name.toStdString();
    for (const char* left : {"other.png", "notes.txt", "album.kvf", "<cat>", "<b>"})
        EXPECT_FALSE(html.contains(QString::fromLatin1(left))) << left;
    EXPECT_TRUE(html.contains(QStringLiteral("Sun &lt;b&gt;&amp; sea&lt;/b&gt;<br>second line")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Friends<")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Damaged<")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Through the dot<")));

    // The links lead to the pictures themselves, in the order of the file list.
    QStringList expected;
    for (const auto& name : listed)
        expected.append(pictures.file(name));
    // Comparing whole lists also shows that the page has no further href.
    EXPECT_EQ(linkedFiles(pictures.path(), html, "href"), expected);

    // Each readable picture has a thumbnail that fits the box, its shape kept.
    const auto thumbnails = linkedFiles(pictures.path(), html, "src");
    // Five pictures less broken.jpg leave four thumbnails.
    ASSERT_EQ(thumbnails.size(), listed.size() - 1);
    for (const auto& thumbnail : thumbnails) {
        SCOPED_TRACE(thumbnail.toStdString());
        EXPECT_TRUE(thumbnail.startsWith(pictures.path() + QStringLiteral("kv_thumbnails/")));
        const auto size = QImageReader(thumbnail).size();
        EXPECT_TRUE(size.isValid());
        EXPECT_LE(size.width(), 160);
        EXPECT_LE(size.height(), 120);
    }
    // 400 x 100 shrinks by 160/400 to 160 x 40; ".jpg" is added to the full name, ending included.
    EXPECT_EQ(QImageReader(pictures.file(QStringLiteral("kv_thumbnails/beach.jpg.jpg"))).size(),
              QSize(160, 40));
    // 30 x 60 already fits the box and keeps its size.
    EXPECT_EQ(
        QImageReader(pictures.file(QStringLiteral("kv_thumbnails/Dog & <cat>.GIF.jpg"))).size(),
        QSize(30, 60));
}

TEST_F(KvHtml, APageOfTheUsersOwnIsNeverReplaced) {
    QFile own(pictures.file(QStringLiteral("index.html")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("<html>my own page</html>");
    // Closing flushes the text, so writeGallery meets the complete page on disk.
    own.close();
    const auto refused = writeGallery(pictures.path(), store);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.failure().message.find("index.html"), std::string::npos);
    EXPECT_EQ(readAll(own.fileName()), QStringLiteral("<html>my own page</html>"));

    // Its own page is written again, showing a new picture.
    ASSERT_TRUE(QFile::remove(own.fileName()));
    // This call makes the page; the next one has to recognise it as the gallery's own and replace
    // it.
    ASSERT_TRUE(writeGallery(pictures.path(), store).ok());
    pictures.picture(QStringLiteral("zebra.jpg"));
    ASSERT_TRUE(writeGallery(pictures.path(), store).ok());
    EXPECT_TRUE(readAll(own.fileName()).contains(QStringLiteral("href=\"zebra.jpg\"")));
}

TEST_F(KvHtml, ProgramFindsDescriptionsInTheDataFolderBesideIt) {
    // The tool is copied into the program folder, where it finds data/.
    const auto tool = program.file(QStringLiteral("kv_html"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_HTML_PATH), tool));
    // The copy is started below, so it needs the tool's execute permission.
    QFile::setPermissions(tool, QFile::permissions(QStringLiteral(KV_HTML_PATH)));
    // The second round passes the folder without its closing slash; the descriptions, stored under
    // the path with the slash, must still be found.
    for (const auto& folder : {pictures.path(), pictures.path().chopped(1)}) {
        SCOPED_TRACE(folder.toStdString());
        QProcess run;
        run.start(tool, {QStringLiteral("--quiet"), folder});
        ASSERT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(run.readAllStandardOutput()).contains(QStringLiteral("5 pictures")));
        EXPECT_TRUE(readAll(pictures.file(QStringLiteral("index.html")))
                        .contains(QStringLiteral(">Friends<")));
    }
    QProcess missing;
    // A folder that does not exist must end in failure, with its name in the message.
    missing.start(tool, {QStringLiteral("--quiet"), pictures.path() + QStringLiteral("gone/")});
    ASSERT_TRUE(missing.waitForFinished(60000));
    EXPECT_NE(missing.exitCode(), 0);
    EXPECT_TRUE(
        QString::fromUtf8(missing.readAllStandardError()).contains(QStringLiteral("gone/")));
}

} // namespace
} // namespace kelvaro::testing
