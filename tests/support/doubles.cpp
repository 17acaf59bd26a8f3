#include "doubles.h"

#include "platform/failures.h"

#include <QPageLayout>
#include <QPrinter>

namespace kelvaro::testing {

Answer ScriptedMessageBoxes::show(QWidget*, const QString& text, Buttons buttons) {
    texts.append(text);
    buttonSets.push_back(buttons);
    // Runs after the text is recorded and before an answer is taken, so the callback can inspect
    // the box and still queue its answer.
    if (whileWaiting)
        whileWaiting();
    if (!answers.empty()) {
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (buttons) {
    case Buttons::ok:
        return Answer::ok;
    case Buttons::yesNo:
    case Buttons::yesNoDefaultNo:
        return Answer::no;
    case Buttons::yesNoCancel:
        return Answer::cancel;
    }
    // Reached only by a value outside the enumerators; without it the function could end without
    // returning.
    return Answer::ok;
}

// The request is recorded even if the dialog is then cancelled.
std::optional<QString> ScriptedFileDialogs::next(const Request& request) {
    requests.push_back(request);
    if (answers.empty())
        return std::nullopt;
    const auto answer = answers.front();
    answers.pop_front();
    // A queued nullopt never equals the marker, so it falls through and is returned as a cancel.
    if (answer == acceptOffered)
        return request.start;
    return answer;
}

namespace {

ScriptedFileDialogs::Request request(bool save, const QString& title, const QString& start,
                                     const QString& filter) {
    // Without a slash the index is -1, which makes the folder empty and the file name the whole
    // start. For "/tmp/a.pdf" it is 4, giving "/tmp/" and "a.pdf".
    const auto slash = start.lastIndexOf(QLatin1Char('/'));
    return {save, title, start, start.left(slash + 1), start.mid(slash + 1), filter};
}

} // namespace

std::optional<QString> ScriptedFileDialogs::open(QWidget*, const QString& title,
                                                 const QString& start, const QString& filter) {
    return next(request(false, title, start, filter));
}

std::optional<QString> ScriptedFileDialogs::save(QWidget*, const QString& title,
                                                 const QString& start, const QString& filter) {
    return next(request(true, title, start, filter));
}

Status RecordingProgramStarter::start(const QString& program, const QStringList& arguments) {
    // Recorded before the failure check, so attempts that fail are listed too.
    started.push_back({program, arguments});
    if (fail)
        return Failure{ProgramFailure::cannotStart, program.toStdString()};
    return succeeded();
}

// Without a printer it fails before anything is drawn or written. Otherwise whilePrinting runs
// with the painter already set up, just before the drawing, and a page is counted only if the
// whole job succeeded.
Status PdfTestPrinter::printPage(const PageDrawing& draw) {
    if (!present)
        return Failure{PrintFailure::failed, "no printer is installed"};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(outputFile);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      marginsInch, QPageLayout::Inch));
    auto printed = printOnePage(printer, [&](QPainter& painter) {
        if (whilePrinting)
            whilePrinting();
        draw(painter);
    });
    if (printed)
        ++pagesPrinted;
    return printed;
}

bool TestTrash::moveToTrash(const QString& path) {
    // The short circuit keeps the real trash out of it when available is false, so the file stays
    // where it is.
    return available && DesktopTrash().moveToTrash(path);
}

TestPlatform makeTestPlatform() {
    TestPlatform test;
    auto messages = std::make_unique<ScriptedMessageBoxes>();
    auto dialogs = std::make_unique<ScriptedFileDialogs>();
    auto programs = std::make_unique<RecordingProgramStarter>();
    auto printer = std::make_unique<PdfTestPrinter>();
    // The pointers must be taken before the moves below, which leave the local owners null. They
    // remain valid when the result is returned, since moving a unique_ptr does not move its
    // object.
    test.messages = messages.get();
    test.fileDialogs = dialogs.get();
    test.programs = programs.get();
    test.printer = printer.get();
    test.platform.messages = std::move(messages);
    test.platform.fileDialogs = std::move(dialogs);
    test.platform.programs = std::move(programs);
    test.platform.printer = std::move(printer);
    auto trash = std::make_unique<TestTrash>();
    test.trash = trash.get();
    test.platform.trash = std::move(trash);
    // The real transfer: tests fetch from servers they start on 127.0.0.1.
    test.platform.transfer = std::make_unique<NetworkTransfer>();
    test.platform.intervals.splashTickMs = 10;
    return test;
}

} // namespace kelvaro::testing
