/*
 * Prints through the running application into a PDF, renders the page with pdftoppm and measures
 * the picture on it. The pictures are solid red so that redArea() can find their edges against the
 * page. The printer double carries state both ways: a test sets its output file, presence or hook
 * before pressPrint(), and reads the page count afterwards. One application serves a whole test,
 * so tests that loop over cases reset what an earlier case left behind.
 */
#include "filesfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "support/input.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace kelvaro::testing {
namespace {

// Three rendered pixels to each 1/96 inch picture pixel: a picture 320 pixels wide measures 960,
// and the 100 twip offset is 100 / 1440 * 288 = 20.
constexpr int kRenderDpi = 288;

class PrintTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        app.doubles.printer->outputFile = pdf();
    }
    QString pdf() const { return out.filePath(QStringLiteral("page.pdf")); }
    // The first page of the printed PDF as pixels, by poppler's renderer.
    QImage renderedPage() const {
        const auto prefix = out.filePath(QStringLiteral("page"));
        // With -singlefile pdftoppm adds no page number to the prefix, so the result is
        // "page.png". QProcess::execute() gives a negative code when the program cannot be started
        // or crashes, which the check for 0 also catches.
        const int exitCode = QProcess::execute(QStringLiteral("pdftoppm"),
                                               {QStringLiteral("-r"), QString::number(kRenderDpi),
                                                QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf(), prefix});
        EXPECT_EQ(exitCode, 0);
        return QImage(prefix + QStringLiteral(".png"));
    }
    bool busyPointer() const {
        // Null when no override cursor is set, which counts as not busy.
        const auto* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }
    QString info() { return mainWindow().infoLabel().caption(); }
    // File › Print by its shortcut on the main window.
    void pressPrint() {
        pressShortcut(mainWindow(), mainWindow().menuItem(MenuItem::print).shortcut());
    }

    QTemporaryDir out;
};

// The smallest rectangle holding every red pixel of the page.
QRect redArea(const QImage& rendered) {
    // RGB32 stores each pixel as one QRgb, which the cast of the scan lines below relies on.
    const auto page = rendered.convertToFormat(QImage::Format_RGB32);
    // The bounds start inside out, so the first red pixel sets all four; `right` stays -1 when
    // there is none.
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // Leaves room for slight blending at the edges: (255, 0, 0) counts, but an even mix
            // with white, about (255, 128, 128), does not.
            if (qRed(line[x]) > 200 && qGreen(line[x]) < 60 && qBlue(line[x]) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both corners are inclusive: left 10 and right 12 give a width of 3. A page without red gives
    // a null rectangle.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(PrintTest, PrintsThePictureAtItsOnScreenSizeNearTheTopLeft) {
    pics.picture(QStringLiteral("red.bmp"), 320, 240, Qt::red);
    showFolder(pics, false);
    ASSERT_EQ(selected(), QStringLiteral("red.bmp"));
    QString infoWhilePrinting;
    bool busyWhilePrinting = false;
    // The caption and the pointer have changed again once pressPrint() returns, so they are
    // sampled from inside the print. The hook holds references to this test's locals and must not
    // run after it ends.
    app.doubles.printer->whilePrinting = [&] {
        infoWhilePrinting = info();
        busyWhilePrinting = busyPointer();
    };

    pressPrint();

    EXPECT_EQ(infoWhilePrinting, QStringLiteral("printing..."));
    EXPECT_TRUE(busyWhilePrinting);
    EXPECT_EQ(info(), QStringLiteral("print complete."));
    EXPECT_FALSE(busyPointer());
    EXPECT_EQ(app.doubles.printer->pagesPrinted, 1);
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());

    const auto page = renderedPage();
    ASSERT_FALSE(page.isNull());
    // The printable area starts at the page margins; the picture 100 twips
    // (100/1440 inch) further in, 1/96 inch a pixel.
    const auto margins = app.doubles.printer->marginsInch;
    // With a left margin of 0.5 inch, for example, this is (0.5 + 0.0694) * 288 = 164 pixels.
    const double left = (margins.left() + 100.0 / 1440) * kRenderDpi;
    const double top = (margins.top() + 100.0 / 1440) * kRenderDpi;
    const QRect red = redArea(page);
    EXPECT_NEAR(red.left(), left, 2);
    EXPECT_NEAR(red.top(), top, 2);
    EXPECT_NEAR(red.width(), 320.0 / 96 * kRenderDpi, 2);
    EXPECT_NEAR(red.height(), 240.0 / 96 * kRenderDpi, 2);
}

TEST_F(PrintTest, APictureLargerThanThePrintableAreaIsScaledDownToFitIt) {
    // Letter paper is 8.5 x 11 inches; the printable area is what the margins
    // leave, and the picture starts 100 twips into it.
    const auto margins = app.doubles.printer->marginsInch;
    const double corner = 100.0 / 1440;
    // The offset is taken off once, at the left and top only; the picture may reach the right and
    // bottom margins. Margins of 0.5 inch would leave 7.43 by 9.93 inches.
    const double roomWidth = 8.5 - margins.left() - margins.right() - corner;
    const double roomHeight = 11 - margins.top() - margins.bottom() - corner;
    const struct {
        const char* what;
        QSize pixels;
        // The expected printed width; the height follows from the proportions. "too tall" is bound
        // by its height, so its width is a fifth of it. "both" is bound by its width: at 7.43
        // inches wide it is 4.95 high, which fits.
        double widthInch;
    } cases[] = {
        {"too wide", {1200, 300}, roomWidth},
        {"too tall", {300, 1500}, roomHeight * 300 / 1500},
        {"both", {6000, 4000}, roomWidth},
    };
    for (const auto& c : cases)
        pics.picture(QString::fromLatin1(c.what) + QStringLiteral(".bmp"), c.pixels.width(),
                     c.pixels.height(), Qt::red);
    showFolder(pics, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto name = QString::fromLatin1(c.what) + QStringLiteral(".bmp");
        clickRow(files(), name);
        ASSERT_EQ(selected(), name);
        // Otherwise a print that wrote nothing would be measured on the previous case's page.
        QFile::remove(pdf());

        pressPrint();

        EXPECT_EQ(info(), QStringLiteral("print complete."));
        const QRect red = redArea(renderedPage());
        const double heightInch = c.widthInch * c.pixels.height() / c.pixels.width();
        EXPECT_NEAR(red.left(), (margins.left() + corner) * kRenderDpi, 2);
        EXPECT_NEAR(red.top(), (margins.top() + corner) * kRenderDpi, 2);
        EXPECT_NEAR(red.width(), c.widthInch * kRenderDpi, 3);
        EXPECT_NEAR(red.height(), heightInch * kRenderDpi, 3);
        // Checks the table itself: the width chosen for a case must not imply a height beyond the
        // room. The small allowance covers rounding where the two are equal, as in "too tall".
        EXPECT_LE(heightInch, roomHeight + 1e-9);
    }
}

TEST_F(PrintTest, NoSelectedImagePrintsNothing) {
    // At start-up the file list is empty; an empty folder lists "[none]".
    for (const bool emptyFolder : {false, true}) {
        SCOPED_TRACE(emptyFolder ? "[none]" : "empty list");
        if (emptyFolder) {
            showFolder(pics, false);
            clickRow(files(), QStringLiteral("[none]"));
            ASSERT_EQ(selected(), QStringLiteral("[none]"));
        }
        pressPrint();
        EXPECT_EQ(info(), QStringLiteral("You must select an image first."));
        // The count is not reset between passes, so 0 on the second covers both.
        EXPECT_EQ(app.doubles.printer->pagesPrinted, 0);
        EXPECT_FALSE(QFile::exists(pdf()));
    }
}

TEST_F(PrintTest, PrinterFailureIsReportedAndPrintingEnds) {
    // Without a printer the page goes to a PDF instead: printpdf_test.cpp.
    const struct {
        const char* what;
        bool present;
        QString outputFile; // "" keeps the writable one
        QString message;
        QString info;
    } cases[] = {
        {"printer refuses", true, "/nonexistent-folder/page.pdf",
         "The picture could not be printed: the printer could not be opened.", "print failed."},
    };
    pics.picture(QStringLiteral("red.bmp"), 32, 24, Qt::red);
    showFolder(pics, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.doubles.printer->present = c.present;
        // The folder in this path does not exist, so the file cannot be created and the printer
        // fails to open although it is present.
        if (!c.outputFile.isEmpty())
            app.doubles.printer->outputFile = c.outputFile;
        app.doubles.messages->texts.clear();
        // A marker text, so that the caption checked below must have been set by this print.
        mainWindow().infoLabel().setCaption(QStringLiteral("keep"));

        pressPrint();

        EXPECT_EQ(app.doubles.messages->texts, QStringList{c.message});
        EXPECT_EQ(info(), c.info);
        EXPECT_FALSE(busyPointer());
        EXPECT_EQ(app.doubles.printer->pagesPrinted, 0);
        // pdf() is the path from SetUp(); a failed print must not fall back to it.
        EXPECT_FALSE(QFile::exists(pdf()));
    }
}

} // namespace
} // namespace kelvaro::testing
