#include "platform/printer.h"

#include "storage/failures.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace kelvaro {

bool DefaultPrinter::available() const {
    return !QPrinterInfo::defaultPrinter().isNull();
}

Status DefaultPrinter::printPage(const PageDrawing& draw) {
    if (!available())
        return Failure{failure::printFailed, "no printer is installed"};
    QPrinter printer(QPrinter::HighResolution);
    return printOnePage(printer, draw);
}

Status printOnePage(QPrinter& printer, const PageDrawing& draw) {
    printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer))
        return Failure{failure::printFailed, "the printer could not be opened"};
    draw(painter);
    if (!painter.end() || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted)
        return Failure{failure::printFailed, "the printer refused the page"};
    return succeeded();
}

} // namespace kelvaro
