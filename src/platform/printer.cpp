/*
 * Prints one page through QPrinter, on the default printer or into a PDF file. Both ways end in
 * printOnePage, which takes a printer already set up, lets the caller's function paint on it and
 * turns Qt's error states into a Status. A PDF replaces its target only after the page was drawn
 * without error, so a failed print leaves an existing file as it was.
 */
#include "platform/printer.h"

#include "platform/failures.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <filesystem>

namespace kelvaro {

bool DefaultPrinter::available() const {
    return !QPrinterInfo::defaultPrinter().isNull();
}

Status DefaultPrinter::printPage(const PageDrawing& draw) {
    if (!available())
        return Failure{PrintFailure::failed, "no printer is installed"};
    QPrinter printer(QPrinter::HighResolution);
    return printOnePage(printer, draw);
}

Status printPageToPdf(const QString& file, const PageDrawing& draw) {
    // The page is written beside the target first, then put in its place.
    QTemporaryFile part(QFileInfo(file).absolutePath() + QStringLiteral("/.kelvaro-XXXXXX.pdf"));
    if (!part.open())
        return Failure{PrintFailure::failed, "the PDF file could not be written"};
    part.close();
    // A temporary file is private to its owner; a saved page is an ordinary file.
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(part.fileName());
    // On this return the temporary file still removes itself, so no half-written page stays
    // behind.
    if (auto printed = printOnePage(printer, draw); !printed)
        return printed;
    std::error_code error;
    // Both names lie in one folder, so this stays within a file system, and it replaces an
    // existing target, which QFile::rename would refuse to do.
    std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                            QFile::encodeName(file).toStdString(), error);
    if (error)
        return Failure{PrintFailure::failed, "the PDF file could not be written"};
    part.setAutoRemove(false); // it is the target now
    return succeeded();
}

Status printOnePage(QPrinter& printer, const PageDrawing& draw) {
    printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer))
        return Failure{PrintFailure::failed, "the printer could not be opened"};
    draw(painter);
    if (!painter.end() || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted)
        return Failure{PrintFailure::failed, "the printer refused the page"};
    return succeeded();
}

} // namespace kelvaro
