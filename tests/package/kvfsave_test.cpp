/*
 * Drives the package-creation dialog of the running application as a user would, then reads back
 * the package it wrote. The fixture starts the application on one picture folder and keeps a
 * second folder for output, so that written packages are not counted among the source files. A
 * test gets the dialog from open(), fills its fields and calls create(), then judges the run by
 * the status text, the recorded dialog requests and messages, and the records from readPackage().
 * Answers for the file and message dialogs have to be queued before the click or key press that
 * asks for them.
 */
#include "fixtures.h"
#include "package/packagecreationdialog.h"
#include "package/packagerecord.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "support/input.h"
#include "support/qtprinting.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

namespace kelvaro::testing {
namespace {

// The records of a package file by image name; fails the test when one does not decode.
std::map<std::string, PackageRecord> readPackage(const QString& file) {
    // Records that share an image name collapse into the last one, so the size of the result
    // counts distinct names. Tests that count records therefore use pictures whose names differ
    // before the ending. The checks are EXPECT and not ASSERT because ASSERT can only be used in a
    // function returning void; a file that cannot be read gives an empty map as well as a failure.
    std::map<std::string, PackageRecord> byName;
    const auto raw = readPackageRecords(toFsPath(file));
    EXPECT_TRUE(raw) << file.toStdString();
    if (!raw)
        return byName;
    for (const auto& bytes : *raw) {
        const auto record = decodePackageRecord(bytes);
        EXPECT_TRUE(record);
        if (record)
            byName[record->imageName] = *record;
    }
    return byName;
}

// Holds the application and its two folders for one test. The members are declared so that the
// folders exist before the application is built and outlive it, since members are destroyed in
// reverse order.
class PackageCreation : public ::testing::Test {
protected:
    // The application is sent to the picture folder before its startup is finished, so that folder
    // is the current one when a test opens the dialog.
    PackageCreation() {
        app.walkTo(pictures.path());
        app.finishStartup();
    }

    // Ctrl+C on the main window.
    PackageCreationDialog& open() {
        // The key is read from the menu item, so these tests follow the menu if its shortcut is
        // changed.
        pressShortcut(app.mainWindow(),
                      app.mainWindow().menuItem(MenuItem::createPackage).shortcut());
        settle();
        if (auto* dialog = shownWindow<PackageCreationDialog>())
            return *dialog;
        // A reference cannot stand for a missing dialog, so after recording the failure the
        // function throws, which ends the test before it touches a control.
        ADD_FAILURE() << "no dialog is open";
        throw std::logic_error("no package-creation dialog");
    }

    // Clicks "Create .KVF" (or presses Enter in the box `enterIn`) with the save
    // dialog answering `chosen`.
    void create(PackageCreationDialog& dialog, std::optional<QString> chosen,
                QLineEdit* enterIn = nullptr) {
        // The answer is queued first because the save dialog is asked while the click or key press
        // is being handled. An empty optional stands for cancelling.
        app.doubles.fileDialogs->answers.push_back(std::move(chosen));
        if (enterIn)
            pressKey(*enterIn, Qt::Key_Return);
        else
            clickOn(child<QPushButton>(dialog, "Command1"));
    }

    // Clicks the check box when it does not stand as wanted.
    static void tick(QCheckBox& box, bool wanted) {
        // A click toggles the box, so clicking without looking would clear one left ticked by an
        // earlier run in the same dialog.
        if (box.isChecked() != wanted)
            clickOn(box);
        EXPECT_EQ(box.isChecked(), wanted) << box.objectName().toStdString();
    }

    static bool idle(const PackageCreationDialog& dialog) {
        // A run that ended properly, with success or not, has both buttons enabled again and has
        // taken back its override cursor; Qt returns a null pointer when none is set.
        return child<QPushButton>(dialog, "Command1").isEnabled() &&
               child<QPushButton>(dialog, "Command3").isEnabled() &&
               QGuiApplication::overrideCursor() == nullptr;
    }

    PictureFolder pictures;
    PictureFolder out;
    RunningApp app;
};

TEST_F(PackageCreation, OpensWithoutBlockingWithItsControls) {
    auto& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ZE4: Create a .KVF"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(app.mainWindow().isEnabled());
    const struct {
        const char* name;
        const char* text;
        const char* tag;
    } controls[] = {
        {"Label5", "Path to images on hard drive that will be added to this .KVF:", "text"},
        {"Label3", "Web Address images will be stored at (don't include image name):", "text"},
        {"Label4", "Web Address to main/home web site:", "text"},
        {"Label1", "Generic Description for images missing them:", "text"},
        {"Label6", "Allow them to save these images to their hard drive.", ""},
        {"Label7",
         "These images will be stored in a secure area on my web site and the viewer will be "
         "required to log in.",
         ""},
        {"Label8", "These images are for mature viewers.", ""},
        {"txtdata", "", "text"},
        {"browse_button", "browse", "button"},
        {"Command3", "Close", "button"},
        {"Command1", "Create .KVF", "button"},
        {"txtweburl", "", "form"},
        {"txthome", "", "form"},
        {"txtkvfdesc", "", "form"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        // The table mixes labels, buttons and line edits, so each is looked up as a plain widget
        // and its text is read through the property system, which serves these classes alike. A
        // control without a "Tag" property yields an empty string, which is what the rows with an
        // empty tag expect.
        const auto* control = dialog.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->property("Tag").toString(), QLatin1String(c.tag));
        const auto text = control->property("text").toString();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    EXPECT_FALSE(child<QLabel>(dialog, "Label2").text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(dialog, "txtweburl").maxLength(), 254);
    EXPECT_EQ(child<QLineEdit>(dialog, "txthome").maxLength(), 254);
    // Being the default button is what lets Enter in a line edit start a run; the test that writes
    // one record per picture relies on it.
    EXPECT_TRUE(child<QPushButton>(dialog, "Command1").isDefault());
    for (const char* box : {"chksave", "chklogon", "chkmature"})
        EXPECT_FALSE(child<QCheckBox>(dialog, box).isChecked()) << box;
    const auto matureFont = child<QLabel>(dialog, "Label8").font();
    EXPECT_TRUE(matureFont.bold() && matureFont.underline());

    // A second Ctrl+C brings the open dialog forward.
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::createPackage).shortcut());
    // The dialog is a child of the main window, so a second instance would show up in this count.
    EXPECT_EQ(app.mainWindow().findChildren<PackageCreationDialog*>().size(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PackageCreation, SourceFolderFromTheFolderList) {
    pictures.folder(QStringLiteral("trips"));
    // The application walks to the folder again because "trips" was made after the fixture had
    // first gone there, and the row has to be in the list to be clicked.
    app.walkTo(pictures.path());
    const struct {
        const char* entry;
        QString source;
    } cases[] = {
        {".", pictures.path()},
        {"..", pictures.path()},
        {"trips", pictures.path() + QStringLiteral("trips/")},
    };
    // Both "." and ".." give the current folder; for ".." that is not its parent. Another entry is
    // appended to the current folder with a closing slash.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        clickRow(app.mainWindow().folderList(), QLatin1String(c.entry));
        auto& dialog = open();
        EXPECT_EQ(child<QLineEdit>(dialog, "txtsourcepath").text(), c.source);
        // An open dialog would just be brought forward by the next open(), so it is closed here to
        // let the next case start from the newly selected entry.
        dialog.close();
    }
}

// The dialog asks for a file but keeps just the folder part, so "any.txt" need not exist. The rows
// depend on their order: the cancelled and the blank answer expect the folder set by the first row
// to remain, and the last row then replaces it after the blanks around the path are dropped.
TEST_F(PackageCreation, BrowseTakesTheFolderOfTheChosenFile) {
    auto& dialog = open();
    const auto sub = pictures.folder(QStringLiteral("sub"));
    const struct {
        std::optional<QString> chosen;
        QString source;
    } cases[] = {
        {sub + QStringLiteral("any.txt"), sub},
        {std::nullopt, sub},
        {QStringLiteral("  "), sub},
        {QStringLiteral("  ") + pictures.path() + QStringLiteral("x.jpg "), pictures.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.value_or(QStringLiteral("(cancelled)")).toStdString());
        app.doubles.fileDialogs->answers.push_back(c.chosen);
        clickOn(child<QPushButton>(dialog, "browse_button"));
        EXPECT_EQ(child<QLineEdit>(dialog, "txtsourcepath").text(), c.source);
        // Calling back() on an empty vector is undefined, so the test stops here if no file dialog
        // was asked for.
        ASSERT_FALSE(app.doubles.fileDialogs->requests.empty());
        const auto& request = app.doubles.fileDialogs->requests.back();
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.filter, QStringLiteral("All Files|*.*"));
    }
}

// Five files are processed but two become records, since "c.jpeg", "d.bmp" and "e.png" do not end
// in "gif" or "jpg". Only "a.GIF" has a stored description, so "b.Jpg" shows the fallback to the
// generic text. The save name "pack" is given without an ending and the file is read back as
// "pack.kvf".
TEST_F(PackageCreation, WritesOneRecordPerGifAndJpeg) {
    for (const auto* name : {"a.GIF", "b.Jpg", "c.jpeg", "d.bmp", "e.png"})
        pictures.text(QLatin1String(name));
    ASSERT_TRUE(app.state().store().write(
        {"a.GIF", pictures.path().toStdString(), "a stored description", "kw"}));

    auto& dialog = open();
    typeInto(child<QLineEdit>(dialog, "txtweburl"), QStringLiteral("http://example.org/pics"));
    typeInto(child<QLineEdit>(dialog, "txthome"), QStringLiteral("http://example.org/"));
    typeInto(child<QLineEdit>(dialog, "txtkvfdesc"), QStringLiteral("generic"));
    // The date is taken before and after the run, and either is accepted below, so that a run
    // passing midnight does not fail the test.
    const auto dayBefore = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    // Enter presses "Create .KVF", the default button.
    create(dialog, out.file(QStringLiteral("pack")), &child<QLineEdit>(dialog, "txtkvfdesc"));
    const auto dayAfter = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);

    // The run adds the missing closing slash to the web address and shows it in the field; the
    // image addresses below are built from that form.
    EXPECT_EQ(child<QLineEdit>(dialog, "txtweburl").text(),
              QStringLiteral("http://example.org/pics/"));
    ASSERT_EQ(app.doubles.fileDialogs->requests.size(), 1u);
    const auto& request = app.doubles.fileDialogs->requests.front();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.fileName, QString());
    EXPECT_EQ(request.filter, QStringLiteral("Kelvaro File|*.kvf*"));
    EXPECT_EQ(child<QLabel>(dialog, "txtdata").text(),
              QStringLiteral("Processing 5 files. - complete."));
    // Progress counts the files looked at, pictures or not, so it ends at 5 although two records
    // are written.
    EXPECT_EQ(child<QProgressBar>(dialog, "PB1").maximum(), 5);
    EXPECT_EQ(child<QProgressBar>(dialog, "PB1").value(), 5);
    EXPECT_TRUE(idle(dialog));

    const auto records = readPackage(out.file(QStringLiteral("pack.kvf")));
    ASSERT_EQ(records.size(), 2u);
    const struct {
        const char* name;
        const char* file;
        const char* description;
    } expected[] = {{"a", "a.GIF", "a stored description"}, {"b", "b.Jpg", "generic"}};
    // A set is compared because the order in which the two pictures are numbered is left open;
    // what matters is that the numbers are 1 and 2, each used once.
    std::set<int> numbers;
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(records.count(e.name), 1u);
        const auto& record = records.at(e.name);
        numbers.insert(record.recordNo);
        EXPECT_EQ(record.imageUrl, std::string("http://example.org/pics/") + e.file);
        EXPECT_EQ(record.description, e.description);
        EXPECT_EQ(record.homeUrl, "http://example.org/");
        EXPECT_TRUE(record.creator.starts_with("Kelvaro 4.0")) << record.creator;
        const auto madeOn = QString::fromStdString(record.madeOn);
        EXPECT_TRUE(madeOn.startsWith(dayBefore + QStringLiteral(", ")) ||
                    madeOn.startsWith(dayAfter + QStringLiteral(", ")))
            << record.madeOn;
        // Something must follow the date and the ", ": with "1/2/24" that means more than 6 + 2
        // characters, as in "1/2/24, 10:11".
        EXPECT_GT(madeOn.size(), dayAfter.size() + 2);
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2}));
}

// Each flag is set alone once, so that two flags swapped on the way from check box to record would
// be noticed, and then all three together. One dialog serves the five runs, which also shows that
// a flag is cleared again when its box is.
TEST_F(PackageCreation, FlagsFollowTheCheckBoxes) {
    pictures.text(QStringLiteral("dawn.jpg"));
    auto& dialog = open();
    const struct {
        bool save, logon, mature;
    } cases[] = {
        {false, false, false}, {true, false, false}, {false, true, false},
        {false, false, true},  {true, true, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(run);
        tick(child<QCheckBox>(dialog, "chksave"), c.save);
        tick(child<QCheckBox>(dialog, "chklogon"), c.logon);
        tick(child<QCheckBox>(dialog, "chkmature"), c.mature);
        // Each run writes to a new name, so no question about replacing a file comes up and the
        // records read back belong to this run.
        const auto file = out.file(QStringLiteral("flags%1.kvf").arg(run++));
        create(dialog, file);
        const auto records = readPackage(file);
        ASSERT_EQ(records.count("dawn"), 1u);
        const auto& record = records.at("dawn");
        EXPECT_EQ(record.allowSave, c.save);
        EXPECT_EQ(record.loginRequired, c.logon);
        EXPECT_EQ(record.mature, c.mature);
    }
}

TEST_F(PackageCreation, ReplacesALongerPackageWhole) {
    pictures.text(QStringLiteral("one.jpg"));
    pictures.text(QStringLiteral("two.gif"));
    const auto file = out.file(QStringLiteral("old.kvf"));
    {
        // Seven old records against two new ones: if the file were overwritten in place without
        // being shortened, its size would stay at seven record lengths and "old" would still be
        // found.
        std::vector<PackageRecord> old(7);
        for (auto& record : old)
            record.imageName = "old";
        ASSERT_TRUE(writePackage(toFsPath(file), old));
    }
    auto& dialog = open();
    // The answer has to be waiting before create(), which brings up the question because the file
    // already exists.
    app.doubles.messages->answers = {Answer::yes}; // replace the old package
    create(dialog, file);
    EXPECT_EQ(QFile(file).size(), qint64(2 * kPackageRecordLength));
    const auto records = readPackage(file);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(records.count("old"), 0u);
}

TEST_F(PackageCreation, CancelAndEmptyNameStopBeforeWriting) {
    pictures.text(QStringLiteral("dawn.jpg"));
    auto& dialog = open();
    const struct {
        std::optional<QString> chosen;
        QStringList messages;
    } cases[] = {
        {std::nullopt, {}},
        {QStringLiteral("   "), {QStringLiteral("a file name is required.")}},
        // Blanks typed as the name: the dialog gives back the folder and the blanks.
        {out.path() + QStringLiteral("   "), {QStringLiteral("a file name is required.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.value_or(QStringLiteral("(cancelled)")).toStdString());
        app.doubles.messages->texts.clear();
        // The field is emptied for each row so that the "/" expected below is put there by this
        // very attempt. It appears even when the save dialog is cancelled, so the address is
        // completed whether or not a package gets written.
        typeInto(child<QLineEdit>(dialog, "txtweburl"), QString());
        create(dialog, c.chosen);
        EXPECT_EQ(child<QLineEdit>(dialog, "txtweburl").text(), QStringLiteral("/"));
        EXPECT_EQ(app.doubles.messages->texts, c.messages);
        // An empty status shows that no processing was announced. Hidden files count in the folder
        // check below, so a leftover temporary file would fail it too.
        EXPECT_EQ(child<QLabel>(dialog, "txtdata").text(), QString());
        EXPECT_TRUE(idle(dialog));
        EXPECT_TRUE(
            QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST_F(PackageCreation, SaveNameChangesOnlyTheFileName) {
    pictures.text(QStringLiteral("dawn.jpg"));
    const auto dotted = out.folder(QStringLiteral("my.pics"));
    auto& dialog = open();
    // The blanks around the path are dropped, and the dot in "my.pack" becomes an underscore while
    // the one in the folder "my.pics" stays. A wrong change to the folder would send the file
    // elsewhere, so the folder's content is checked as well.
    create(dialog, QStringLiteral(" ") + dotted + QStringLiteral("my.pack "));
    EXPECT_EQ(readPackage(dotted + QStringLiteral("my_pack.kvf")).size(), 1u);
    EXPECT_EQ(QDir(dotted).entryList(QDir::Files), QStringList{QStringLiteral("my_pack.kvf")});
}

TEST_F(PackageCreation, SourceWithoutClosingSlashNamesFilesOfItsParent) {
    for (const auto* name : {"holiday.jpg", "home.gif", "other.jpg"})
        pictures.text(QLatin1String(name));
    ASSERT_TRUE(
        app.state().store().write({"holiday.jpg", pictures.path().toStdString(), "stored", ""}));
    auto& dialog = open();
    // Without a closing slash, "ho" is a beginning of file names: "holiday.jpg" and "home.gif"
    // match and "other.jpg" is not even counted, hence two files in the status.
    typeInto(child<QLineEdit>(dialog, "txtsourcepath"), pictures.path() + QStringLiteral("ho"));
    typeInto(child<QLineEdit>(dialog, "txtkvfdesc"), QStringLiteral("generic"));
    create(dialog, out.file(QStringLiteral("ho.kvf")));
    EXPECT_EQ(child<QLabel>(dialog, "txtdata").text(),
              QStringLiteral("Processing 2 files. - complete."));
    const auto records = readPackage(out.file(QStringLiteral("ho.kvf")));
    ASSERT_EQ(records.size(), 2u);
    // Descriptions are looked up under the text as typed, which is no folder text.
    EXPECT_EQ(records.at("holiday").description, "generic");
    // The web address was left empty and became "/", to which the file name is appended.
    EXPECT_EQ(records.at("home").imageUrl, "/home.gif");
}

TEST_F(PackageCreation, FailedRunsSayWhyAndLeaveNothingBehind) {
    const auto empty = pictures.folder(QStringLiteral("empty"));
    pictures.text(QStringLiteral("dawn.jpg"));
    const auto existing = out.file(QStringLiteral("keep.kvf"));
    // The three records are a package that must survive. Its size is checked after every case, so
    // a run that emptied or replaced it before failing would be caught.
    ASSERT_TRUE(writePackage(toFsPath(existing), std::vector<PackageRecord>(3)));
    const struct {
        QString source;
        QString target;
        QString status;
    } cases[] = {
        {empty, existing,
         QStringLiteral("No files were found in %1; no .KVF was made.").arg(empty)},
        {pictures.path() + QStringLiteral("missing/"), existing,
         QStringLiteral("The folder %1missing/ cannot be read; no .KVF was made.")
             .arg(pictures.path())},
        {pictures.path(), out.path() + QStringLiteral("missing/new.kvf"),
         QStringLiteral("%1missing/new.kvf could not be written; no .KVF was made.")
             .arg(out.path())},
    };
    auto& dialog = open();
    // The first two cases fail at the source, one folder being empty and the other missing. The
    // third has a picture to process and fails at the target, whose folder does not exist. Each
    // status names the path concerned.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        typeInto(child<QLineEdit>(dialog, "txtsourcepath"), c.source);
        if (QFile::exists(c.target))
            app.doubles.messages->answers = {Answer::yes}; // replace it, were the run to succeed
        create(dialog, c.target);
        EXPECT_EQ(child<QLabel>(dialog, "txtdata").text(), c.status);
        EXPECT_TRUE(idle(dialog));
        // Hidden files are listed too, so the check covers partly written files as well as
        // finished ones.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("keep.kvf")});
        EXPECT_EQ(QFile(existing).size(), qint64(3 * kPackageRecordLength));
    }
}

TEST_F(PackageCreation, ClosingDiscardsTheFields) {
    auto& first = open();
    typeInto(child<QLineEdit>(first, "txtweburl"), QStringLiteral("http://example.org/"));
    tick(child<QCheckBox>(first, "chksave"), true);
    // Esc is bound to no button here: what was typed stays.
    pressKey(child<QLineEdit>(first, "txtweburl"), Qt::Key_Escape);
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(child<QLineEdit>(first, "txtweburl").text(), QStringLiteral("http://example.org/"));
    // The dialog is deleted on closing, which leaves the reference "first" dangling. The QPointer
    // turns null at that moment, so it alone may be looked at after the click.
    const QPointer<PackageCreationDialog> closed = &first;
    clickOn(child<QPushButton>(first, "Command3"));
    settle();
    EXPECT_TRUE(closed.isNull());

    // A new dialog starts with empty fields and cleared boxes, and takes its source folder from
    // the main window again.
    auto& second = open();
    EXPECT_EQ(child<QLineEdit>(second, "txtweburl").text(), QString());
    EXPECT_FALSE(child<QCheckBox>(second, "chksave").isChecked());
    EXPECT_EQ(child<QLineEdit>(second, "txtsourcepath").text(), pictures.path());
}

} // namespace
} // namespace kelvaro::testing
