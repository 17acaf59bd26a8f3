#pragma once
// The printer: one page at a time on the system's default printer, without a
// printer dialog. Drawing happens in device units with the origin at the top-left
// corner of the page's printable area; the painter's device tells its resolution.

#include "storage/outcome.h"

#include <QString>
#include <functional>

class QPainter;
class QPrinter;

namespace kelvaro {

using PageDrawing = std::function<void(QPainter&)>;

class Printer {
public:
    virtual ~Printer() = default;
    // False when the system has no printer to print on.
    virtual bool available() const = 0;
    // Prints one copy of one page drawn by `draw`; a failure when the printer
    // cannot be opened or refuses the job.
    virtual Status printPage(const PageDrawing& draw) = 0;
};

class DefaultPrinter final : public Printer {
public:
    bool available() const override;
    Status printPage(const PageDrawing& draw) override;
};

// Prints one page drawn by `draw` into a PDF file at `file`, on the page size
// and margins a printer would use. The file appears whole or not at all: an
// existing one is replaced only once the new page is written.
Status printPageToPdf(const QString& file, const PageDrawing& draw);

// Prints one copy of one page on `printer` (as set up by the caller) and ends
// the document.
Status printOnePage(QPrinter& printer, const PageDrawing& draw);

} // namespace kelvaro
