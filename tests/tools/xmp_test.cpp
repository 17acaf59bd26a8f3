// Captions and keywords between the description store and XMP, checked against
// exiv2's own command-line tool: what it writes, kvtool reads, and the other way
// round, with text from beyond Latin-1.

#include "folders.h"
#include "storage/descriptionstore.h"
#include "storage/picturecaption.h"
#include "storage/recordfile.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace kelvaro {

// Captions in failure messages, field by field.
void PrintTo(const PictureCaption& caption, std::ostream* out) {
    *out << '{' << caption.description << " | " << caption.keywords << " | "
         << static_cast<int>(caption.source) << " | " << caption.file << '}';
}

namespace testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both texts hold characters beyond Latin-1, and the caption also holds double quotes. They reach
// the tools intact because run() hands over an argument list, with no shell in between to strip
// the quotes.
const QString kCaption = QStringLiteral("Caf\u00e9 in \u6771\u4eac \u2014 \"night\"");
// The keywords exiv2 is given one by one, as the store keeps them and as exiv2
// lists them.
const QStringList kKeywords = {QStringLiteral("M\u00fcnchen"), QStringLiteral("new york"),
                               QStringLiteral("\u00e9t\u00e9")};
// The store parts keywords by spaces and quotes the one that holds a space, while exiv2 lists the
// same three parted by ", ". A test therefore compares with this form on the store's side and with
// the next one on exiv2's.
const QString kStoredKeywords = QStringLiteral("M\u00fcnchen \"new york\" \u00e9t\u00e9");
const QString kListedKeywords = QStringLiteral("M\u00fcnchen, new york, \u00e9t\u00e9");

// An exit code of -1 stands for a run that did not end normally, so a crash can match neither the
// 0 nor the 1 that the tests expect.
struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 60 seconds for the program to end. Both outputs are decoded as UTF-8, whatever the
// locale, so that they compare equal to the Unicode constants above.
Ran run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

Ran kvtool(const QStringList& arguments) {
    return run(QStringLiteral(KVTOOL_PATH), arguments);
}

// A failed ASSERT leaves only this helper: the test is marked as failed but goes on with its next
// line.
void exiv2(const QStringList& arguments) {
    const Ran done = run(QStringLiteral(EXIV2_PATH), arguments);
    ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
}

// The plain value exiv2 reads for a key, a caption's language mark left out.
QString exiv2Value(const QString& file, const QString& key) {
    // The exit code is not looked at: a key that the file does not hold gives an empty string,
    // which is how a test checks that no keywords were written.
    const Ran read = run(QStringLiteral(EXIV2_PATH), {"-K", key, "-Pv", file});
    return read.out.trimmed().remove(QStringLiteral("lang=\"x-default\" "));
}

// exiv2's commands that give a picture a caption and keywords, with more.
QStringList captionCommands(const QString& caption, const QStringList& keywords,
                            const QStringList& more = {}) {
    // Each change is an -M followed by one whole command as a single argument. No file is named
    // here, so the caller has to append one before running exiv2.
    QStringList commands{"-M", "set Xmp.dc.description lang=x-default " + caption};
    // The first keyword names the type, which makes the bag, and the later ones are added to it.
    // For "in" and "new york" the commands are "set Xmp.dc.subject XmpBag in" and "set
    // Xmp.dc.subject new york".
    for (qsizetype i = 0; i < keywords.size(); ++i)
        commands << "-M"
                 << (i == 0 ? "set Xmp.dc.subject XmpBag " : "set Xmp.dc.subject ") + keywords[i];
    for (const auto& command : more)
        commands << "-M" << command;
    return commands;
}

fs::path fsPath(const QString& path) {
    return fs::path(path.toStdString());
}

// The new time is counted back from now, not from the file's former time, so a second call does
// not add to the first. A file made older by 2h is thus older than one made older by 1h, whichever
// was written first.
void makeOlder(const QString& file, std::chrono::seconds by) {
    fs::last_write_time(fsPath(file), fs::file_time_type::clock::now() - by);
}

// Every test gets a fresh fixture with three folders: the pictures, the one that holds the store's
// data folder, and a scratch folder where sidecars are made. The tools are run as separate
// processes, so they and the test share nothing but the files in these folders.
class Xmp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(data())); }
    QString data() const { return store.folder(QStringLiteral("data")); }
    // The folder as the store keys it, however the program reached it.
    QString folderText() const { return pictures.path(); }

    // A sidecar as exiv2 writes one: taken out of a picture it captioned (not
    // the one the sidecar is for, which keeps no caption of its own).
    void exiv2Sidecar(const QString& sidecarName, const QStringList& commands) {
        // exiv2 -eX writes the XMP of carrier.jpg to carrier.xmp beside it, and -f lets it replace
        // one from an earlier call. The old sidecar is removed before the move because
        // QFile::rename does not overwrite an existing file.
        scratch.picture(QStringLiteral("carrier.jpg"));
        exiv2(QStringList(commands) << scratch.file("carrier.jpg"));
        exiv2({"-eX", "-f", scratch.file("carrier.jpg")});
        QFile::remove(pictures.file(sidecarName));
        ASSERT_TRUE(QFile::rename(scratch.file("carrier.xmp"), pictures.file(sidecarName)));
    }

    // Goes through kvtool, so the record is written by the program itself. The folder text is
    // passed on exactly as given, which lets a test use another spelling such as one ending in
    // "./".
    void describe(const QString& name, const QString& folder, const QString& description,
                  const QString& keywords) {
        const Ran done = kvtool({"describe", data(), name, folder, description, keywords});
        ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
    }

    // The store's records by file name and folder.
    QMap<QString, QJsonObject> records() {
        // kvtool prints one JSON object to a line. The key is the folder text, closing "/"
        // included, joined to the file name, so it equals pictures.file(name) for a record kept
        // under the plain folder. Two records with the same key would show as one, the later.
        QMap<QString, QJsonObject> found;
        for (const auto& line : kvtool({"store", data()}).out.split('\n', Qt::SkipEmptyParts)) {
            const auto object = QJsonDocument::fromJson(line.toUtf8()).object();
            found.insert(object["folder"].toString() + object["file_name"].toString(), object);
        }
        return found;
    }

    // The record of a.jpg is in a.dat and that of c.jpg in c.dat. The tests set the time of these
    // files to make a stored description older or newer than a sidecar or picture.
    QString storeFile(const char* name) const { return data() + '/' + name; }

    PictureFolder pictures;
    PictureFolder store;
    PictureFolder scratch;
};

TEST(Keywords, AreJoinedAsTheStoreKeepsThemAndSplitBack) {
    const struct {
        std::vector<std::string> keywords;
        std::string joined;
    } cases[] = {
        {{"cat", "dog"}, "cat dog"},
        {{"new york", "cat"}, "\"new york\" cat"},
        {{"M\xc3\xbcnchen", "\xe6\x9d\xb1\xe4\xba\xac"}, "M\xc3\xbcnchen \xe6\x9d\xb1\xe4\xba\xac"},
        {{}, ""},
    };
    // Each case is checked in both directions, so these keywords survive being joined and split
    // again unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(joinKeywords(c.keywords), c.joined);
        EXPECT_EQ(splitKeywords(c.joined), c.keywords);
    }
    // These hold in one direction only. Joining trims keywords and drops empty and repeated ones.
    // In splitting, spaces inside quotes are kept, a closing quote ends the keyword even with no
    // space after it, so "b  c"d gives two, and a quote left open runs to the end of the text.
    EXPECT_EQ(joinKeywords({" cat ", "", "cat", "dog"}), "cat dog");
    EXPECT_EQ(splitKeywords("  a \t \"b  c\"d \"e f"),
              (std::vector<std::string>{"a", "b  c", "d", "e f"}));
}

// The picture starts with both an XMP and an IPTC caption. The test then adds and takes away
// sources one at a time, so that each step shows which one comes next.
TEST_F(Xmp, ReaderTakesASidecarFirstThenThePicturesXmpThenItsIptc) {
    pictures.picture(QStringLiteral("a.jpg"));
    exiv2(captionCommands(QStringLiteral("inside"), {QStringLiteral("in")},
                          {"set Iptc.Application2.Caption iptc"})
          << pictures.file("a.jpg"));
    const auto picture = fsPath(pictures.file("a.jpg"));
    // Reads the files anew at each call, so every check sees what exiv2 has just changed.
    const auto read = [&] { return readPictureCaption(picture); };

    ASSERT_TRUE(read());
    EXPECT_EQ(read().value(), (PictureCaption{"inside", "in", CaptionSource::pictureXmp, picture}));

    // A sidecar without a caption (a rating alone) is passed over.
    exiv2Sidecar(QStringLiteral("a.xmp"), {"-M", "set Xmp.xmp.Rating 3"});
    EXPECT_EQ(read().value()->description, "inside");

    // The name with the picture's full file name, a.jpg.xmp, is a sidecar as well as a.xmp, which
    // is still there with its rating. The caption, its keywords and the file named in the result
    // all come from the new one.
    exiv2Sidecar(QStringLiteral("a.jpg.xmp"),
                 captionCommands(QStringLiteral("beside"), {QStringLiteral("b")}));
    EXPECT_EQ(read().value(), (PictureCaption{"beside", "b", CaptionSource::sidecar,
                                              fsPath(pictures.file("a.jpg.xmp"))}));

    QFile::remove(pictures.file("a.jpg.xmp"));
    // exiv2 -dx deletes the picture's XMP and leaves its IPTC, which is now the last caption there
    // is.
    exiv2({"-dx", pictures.file("a.jpg")});
    EXPECT_EQ(read().value(), (PictureCaption{"iptc", "", CaptionSource::pictureIptc, picture}));

    // With the IPTC gone too, only the rating in a.xmp is left. That is a successful read with no
    // caption, not a failure, hence the nullopt inside the outcome.
    exiv2({"-di", pictures.file("a.jpg")});
    EXPECT_EQ(read().value(), std::nullopt);
}

TEST_F(Xmp, ImportReadsWhatExiv2WroteAndNamesWhatItCannotRead) {
    const QString iptcCaption = QStringLiteral("Zo\u00eb's \u6771\u4eac");
    for (const auto* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.gif", "f.jpg"})
        pictures.picture(QString::fromLatin1(name));
    exiv2Sidecar(QStringLiteral("a.jpg.xmp"), captionCommands(kCaption, kKeywords));
    exiv2Sidecar(QStringLiteral("b.xmp"), captionCommands(kCaption, kKeywords));
    exiv2(captionCommands(kCaption, kKeywords) << pictures.file("c.jpg"));
    // ESC % G in the envelope's CharacterSet declares the IPTC text to be UTF-8, without which a
    // reader could not tell its encoding. IPTC repeats the Keywords field for each keyword, so
    // they are given with "add": a "set" would overwrite the one before.
    exiv2({"-M", QStringLiteral("set Iptc.Envelope.CharacterSet ") + QChar(0x1b) + "%G", "-M",
           "set Iptc.Application2.Caption " + iptcCaption, "-M",
           QStringLiteral("add Iptc.Application2.Keywords \u00e9\u00e9n"), "-M",
           "add Iptc.Application2.Keywords new york", pictures.file("d.jpg")});
    pictures.text(QStringLiteral("f.jpg.xmp"), "<not xmp");
    // c.jpg was described with its folder opened (the folder's "." selected).
    describe("c.jpg", pictures.path() + QStringLiteral("./"), "old", "");
    // Puts the stored "old" an hour back, so the caption exiv2 has just written into c.jpg is the
    // newer one and replaces it without --force.
    makeOlder(storeFile("c.dat"), 1h);

    // The broken sidecar of f.jpg makes the exit code 1 and is named in the errors, yet the other
    // pictures are still imported. There is one line of output for each of a, b, c and d, and none
    // for e.gif.
    const Ran imported = kvtool({"import-xmp", "--data", data(), pictures.path()});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_TRUE(imported.err.contains(pictures.file("f.jpg.xmp"))) << imported.err.toStdString();
    EXPECT_EQ(imported.out.count('\n'), 4);

    const auto found = records();
    // Four records and not five: c.jpg, described under the "./" spelling, must be found once,
    // under the plain folder.
    ASSERT_EQ(found.size(), 4) << found.keys().join(' ').toStdString();
    for (const auto& key :
         {folderText() + "a.jpg", folderText() + "b.jpg", pictures.file("c.jpg")}) {
        SCOPED_TRACE(key.toStdString());
        const auto record = found.value(key);
        EXPECT_EQ(record["description"].toString(), kCaption);
        EXPECT_EQ(record["keywords"].toString(), kStoredKeywords);
    }
    const auto iptc = found.value(folderText() + "d.jpg");
    EXPECT_EQ(iptc["description"].toString(), iptcCaption);
    EXPECT_EQ(iptc["keywords"].toString(), QStringLiteral("\u00e9\u00e9n \"new york\""));

    // Once more: nothing changes.
    const Ran again = kvtool({"import-xmp", "--data", data(), pictures.path()});
    // The store already holds these captions, so no import is printed. The exit code is still 1
    // because f.jpg.xmp is as unreadable as before.
    EXPECT_TRUE(again.out.isEmpty());
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(records(), found);
}

TEST_F(Xmp, ExportWritesSidecarsExiv2ReadsAndImportReadsThemBack) {
    pictures.picture(QStringLiteral("a.jpg"));
    pictures.picture(QStringLiteral("b.gif"));
    describe("a.jpg", folderText(), kCaption, kStoredKeywords);
    describe("b.gif", pictures.path(), "plain", "");
    describe("gone.jpg", folderText(), "no picture", "");
    // As earlier versions kept it: the same picture under another spelling of its
    // folder, after the record above.
    std::string older(kDescriptionRecordLength, ' ');
    // The text fields start 254 bytes apart, at 2, 256, 510 and 764, and hold the file name, the
    // folder, the description and the keywords. The record is filled with spaces first.
    writeInt16(older, 0, 2);
    writeTextField(older, 2, "a.jpg");
    writeTextField(older, 256, (pictures.path() + QStringLiteral("./")).toStdString());
    writeTextField(older, 510, "the same picture, another key");
    writeTextField(older, 764, "");
    // This local file hides the fixture's folder of the same name, but storeFile() is a member and
    // still uses the folder. Appending puts the record after the one describe() wrote, and closing
    // the file writes it out before kvtool reads it.
    QFile store(storeFile("a.dat"));
    ASSERT_TRUE(store.open(QIODevice::Append));
    ASSERT_EQ(store.write(older.data(), qint64(older.size())), qint64(older.size()));
    store.close();

    // A record whose picture is gone and a second record for the same picture are named in the
    // errors but do not fail the export. The record that comes first is the one written, so
    // a.jpg.xmp holds kCaption and not the appended text.
    const Ran exported = kvtool({"export-xmp", data()});
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.err.contains(pictures.file("gone.jpg") + ": there is no such picture"));
    EXPECT_TRUE(exported.err.contains(pictures.file("a.jpg") + ": it was already written"));
    EXPECT_EQ(exiv2Value(pictures.file("a.jpg.xmp"), "Xmp.dc.description"), kCaption);
    EXPECT_EQ(exiv2Value(pictures.file("a.jpg.xmp"), "Xmp.dc.subject"), kListedKeywords);
    EXPECT_EQ(exiv2Value(pictures.file("b.gif.xmp"), "Xmp.dc.description"), "plain");
    EXPECT_EQ(exiv2Value(pictures.file("b.gif.xmp"), "Xmp.dc.subject"), "");

    const auto before = records();
    // Import starts from an empty store, so whatever the records hold afterwards can only have
    // come from the sidecars.
    ASSERT_TRUE(QDir(data()).removeRecursively() && QDir().mkpath(data()));
    ASSERT_EQ(kvtool({"import-xmp", "--data", data(), pictures.path()}).exitCode, 0);
    const auto back = records();
    EXPECT_EQ(back.value(folderText() + "a.jpg"), before.value(folderText() + "a.jpg"));
    EXPECT_EQ(back.value(folderText() + "b.gif")["description"].toString(), "plain");
}

TEST_F(Xmp, ANewerCaptionIsKeptUnlessForcedAndWhatElseASidecarHoldsStays) {
    pictures.picture(QStringLiteral("a.jpg"));
    describe("a.jpg", folderText(), "ours", "k");
    const struct {
        const char* sidecar; // newer or older than the store
        bool force;
        const char* kept;
    } cases[] = {{"newer", false, "theirs"}, {"older", false, "ours"}, {"newer", true, "ours"}};
    // The store's file is always set one hour back. A sidecar just written is then newer and
    // stays, one set two hours back is older and is replaced, and --force replaces even the newer
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sidecar) + (c.force ? " forced" : ""));
        exiv2Sidecar(QStringLiteral("a.jpg.xmp"),
                     captionCommands(QStringLiteral("theirs"), {}, {"set Xmp.xmp.Rating 4"}));
        makeOlder(storeFile("a.dat"), 1h);
        if (c.sidecar == std::string("older"))
            makeOlder(pictures.file("a.jpg.xmp"), 2h);
        QStringList arguments{"export-xmp", data()};
        if (c.force)
            arguments << "--force";
        const Ran exported = kvtool(arguments);
        EXPECT_EQ(exported.exitCode, 0);
        // The errors mention --force just when the sidecar's own caption was kept.
        EXPECT_EQ(exported.err.contains("--force"), c.kept == std::string("theirs"));
        EXPECT_EQ(exiv2Value(pictures.file("a.jpg.xmp"), "Xmp.dc.description"), c.kept);
        // The rating is there after every case, so an export changes the caption inside the
        // sidecar rather than writing a new file over it.
        EXPECT_EQ(exiv2Value(pictures.file("a.jpg.xmp"), "Xmp.xmp.Rating"), "4");
    }

    // Importing: the store's own, newer description stays unless forced.
    exiv2Sidecar(QStringLiteral("a.jpg.xmp"), captionCommands(QStringLiteral("theirs"), {}));
    // a.dat is still one hour old from the loop, so at two hours the sidecar is the older side.
    makeOlder(pictures.file("a.jpg.xmp"), 2h);
    const Ran kept = kvtool({"import-xmp", "--data", data(), pictures.path()});
    EXPECT_TRUE(kept.err.contains("--force")) << kept.err.toStdString();
    EXPECT_EQ(records().value(folderText() + "a.jpg")["description"].toString(), "ours");
    ASSERT_EQ(kvtool({"import-xmp", "--force", "--data", data(), pictures.path()}).exitCode, 0);
    EXPECT_EQ(records().value(folderText() + "a.jpg")["description"].toString(), "theirs");
}

TEST_F(Xmp, IntoPicturesWritesWhereTheFormatHoldsXmpAndNamesTheRest) {
    pictures.picture(QStringLiteral("a.jpg"));
    pictures.picture(QStringLiteral("b.gif"));
    describe("a.jpg", folderText(), kCaption, kStoredKeywords);
    describe("b.gif", folderText(), "gif", "");

    // b.gif cannot take XMP, so it is named and the exit code is 1, while a.jpg is written all the
    // same.
    const Ran exported = kvtool({"export-xmp", data(), "--into-pictures"});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_TRUE(exported.err.contains(pictures.file("b.gif"))) << exported.err.toStdString();
    EXPECT_EQ(exiv2Value(pictures.file("a.jpg"), "Xmp.dc.description"), kCaption);
    EXPECT_EQ(exiv2Value(pictures.file("a.jpg"), "Xmp.dc.subject"), kListedKeywords);
    // The caption went into the picture itself, so no sidecar may appear, and the rewritten JPEG
    // must still decode.
    EXPECT_FALSE(QFile::exists(pictures.file("a.jpg.xmp")));
    EXPECT_FALSE(QImage(pictures.file("a.jpg")).isNull());
}

} // namespace
} // namespace testing
} // namespace kelvaro
