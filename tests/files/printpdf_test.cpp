// Print without a printer: Ctrl+P offers to save the page as a PDF, drawn as a
// printed page would be.
#include "filesfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "support/input.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace kelvaro::testing {
namespace {

constexpr int kRenderDpi = 96; // one rendered pixel a picture pixel

class PrintToPdf : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // Sends Print down the PDF route; a test that wants the printer turns it back on.
        app.doubles.printer->present = false;
    }
    // The first page of a PDF as pixels, by poppler's renderer.
    QImage rendered(const QString& pdf) {
        const auto prefix = out.filePath(QStringLiteral("page"));
        // The same name is used for every rendering. With the old image gone, a failed one gives a
        // null image instead of the previous page.
        QFile::remove(prefix + QStringLiteral(".png"));
        const int exitCode =
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-r"), QString::number(kRenderDpi),
                               QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
        EXPECT_EQ(exitCode, 0);
        // A null image stays null through the conversion, so callers can still test for it. RGB32
        // is the layout pixelsOf() reads.
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }
    QString info() { return mainWindow().infoLabel().caption(); }
    void pressPrint() {
        pressShortcut(mainWindow(), mainWindow().menuItem(MenuItem::print).shortcut());
    }
    ScriptedFileDialogs& dialogs() { return *app.doubles.fileDialogs; }

    QTemporaryDir out;
};

// How many pixels of the page are (nearly) the colour.
int pixelsOf(const QImage& page, QColor colour) {
    int count = 0;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // All three channels must be within 39 of the colour. For Qt::green, (0, 255, 0), that
            // means red and blue below 40 and green of at least 216, so white paper is not
            // counted.
            if (std::abs(qRed(line[x]) - colour.red()) < 40 &&
                std::abs(qGreen(line[x]) - colour.green()) < 40 &&
                std::abs(qBlue(line[x]) - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

TEST_F(PrintToPdf, EnterInTheSaveDialogWritesThePageBesideThePicture) {
    for (const bool viaParent : {false, true}) {
        SCOPED_TRACE(viaParent ? "folder entry selected" : "path label");
        // Comes before showFolder(), which needs the subfolder and its picture in place. The path
        // ends in a separator, so file names are appended directly.
        const auto folder = pictureFolder(pics, viaParent);
        writePicture(folder + QStringLiteral("green.bmp"), 120, 80, Qt::green);
        showFolder(pics, viaParent);
        ASSERT_EQ(selected(), QStringLiteral("green.bmp"));
        // The dialog double outlives the pass; without this the second pass would also count the
        // first one's request.
        dialogs().requests.clear();
        // Accepting what is offered makes the proposed folder and name decide where the file goes,
        // so the checks on disk below test the proposal too.
        dialogs().answers = {ScriptedFileDialogs::acceptOffered};

        pressPrint();

        ASSERT_EQ(dialogs().requests.size(), 1u);
        const auto& request = dialogs().requests[0];
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.title, QStringLiteral("Save page as PDF"));
        EXPECT_EQ(request.folder, folder);
        EXPECT_EQ(request.fileName, QStringLiteral("green.pdf"));
        const auto pdf = folder + QStringLiteral("green.pdf");
        EXPECT_EQ(info(), QStringLiteral("page saved as green.pdf."));
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
        EXPECT_EQ(app.doubles.printer->pagesPrinted, 0);
        // Only the PDF was added: no temporary file is left beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"green.bmp", "green.pdf"}));

        // The picture at its on-screen size: 120 × 80 green pixels at 96 dpi.
        const auto page = rendered(pdf);
        ASSERT_FALSE(page.isNull());
        // The tolerance is a ring one pixel wide around the picture: 122 * 82 - 120 * 80 = 404.
        // Edges that fall between rendered pixels may therefore add or lose one row or column on
        // each side.
        EXPECT_NEAR(pixelsOf(page, Qt::green), 120 * 80, 2 * (120 + 80) + 4);
    }
}

TEST_F(PrintToPdf, CancelOrNoWritesNothing) {
    writePicture(pics.file(QStringLiteral("red.bmp")), 40, 30, Qt::red);
    const auto existing = pics.file(QStringLiteral("red.pdf"));
    QFile keep(existing);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    // Not a real PDF, just bytes that any overwriting would change.
    keep.write("an older page");
    keep.close();
    showFolder(pics, false);
    // Taken after both files exist. Hidden files are included so that a leftover temporary file
    // would show up as a difference.
    const auto before = QDir(pics.path()).entryList(QDir::Files | QDir::Hidden);

    const struct {
        const char* what;
        // One answer for each time the save dialog opens; nullopt cancels it. In the second case
        // the offered name, red.pdf, exists, so the overwrite question is asked. Answering No
        // brings the dialog back, and only the second answer ends it, hence two requests.
        std::deque<std::optional<QString>> answers;
        std::deque<Answer> question;
        int dialogs;
    } cases[] = {
        {"cancel", {std::nullopt}, {}, 1},
        {"existing file, No, then cancel",
         {ScriptedFileDialogs::acceptOffered, std::nullopt},
         {Answer::no},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().requests.clear();
        // Both answer queues are replaced for each case, so nothing left unused by one case can
        // answer the next.
        dialogs().answers = c.answers;
        app.doubles.messages->answers = c.question;

        pressPrint();

        EXPECT_EQ(dialogs().requests.size(), std::size_t(c.dialogs));
        EXPECT_EQ(info(),
                  QStringLiteral("No printer is installed: the page can be saved as a PDF."));
        EXPECT_EQ(QDir(pics.path()).entryList(QDir::Files | QDir::Hidden), before);
        // The directory listing compares names only, so the contents are read back to show that
        // the old file was not replaced.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "an older page");
    }
}

TEST_F(PrintToPdf, WithAPrinterNoDialogOpens) {
    app.doubles.printer->present = true;
    // Printed outside the picture folder, into the test's own temporary directory.
    app.doubles.printer->outputFile = out.filePath(QStringLiteral("printed.pdf"));
    writePicture(pics.file(QStringLiteral("red.bmp")), 40, 30, Qt::red);
    showFolder(pics, false);
    pressPrint();
    // SetUp() had taken the printer away, so this also shows that its presence is looked up when
    // printing, not remembered from start-up.
    EXPECT_TRUE(dialogs().requests.empty());
    EXPECT_EQ(app.doubles.printer->pagesPrinted, 1);
    EXPECT_EQ(info(), QStringLiteral("print complete."));
}

} // namespace
} // namespace kelvaro::testing
