#pragma once
// Test doubles of the desktop services: message boxes and file dialogs answered
// from a script, programs recorded instead of started, pages printed into a PDF.

#include "platform/platform.h"

#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace kelvaro::testing {

class ScriptedMessageBoxes final : public MessageBoxes {
public:
    Answer show(QWidget* parent, const QString& text, Buttons buttons) override;

    // Answers given in turn; without one, OK / No / Cancel by the button set's last button.
    std::deque<Answer> answers;
    // Runs while the box "waits", as the nested event loop of a real one would.
    std::function<void()> whileWaiting;
    QStringList texts;
    std::vector<Buttons> buttonSets;
};

class ScriptedFileDialogs final : public FileDialogs {
public:
    struct Request {
        bool save = false;
        QString title;
        QString start;    // as the caller gave it
        QString folder;   // the start's folder, ending in "/" ("" for a bare name)
        QString fileName; // the name offered in it
        QString filter;
    };
    std::optional<QString> open(QWidget* parent, const QString& title, const QString& start,
                                const QString& filter) override;
    std::optional<QString> save(QWidget* parent, const QString& title, const QString& start,
                                const QString& filter) override;

    // Enter on the dialog as it opened: the start, folder and offered name, is chosen.
    static inline const QString acceptOffered = QStringLiteral("<Enter>");
    // Chosen paths given in turn; nothing in the queue (or nullopt) cancels.
    std::deque<std::optional<QString>> answers;
    std::vector<Request> requests;

private:
    std::optional<QString> next(const Request& request);
};

class RecordingProgramStarter final : public ProgramStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    Status start(const QString& program, const QStringList& arguments) override;

    std::vector<Start> started;
    bool fail = false;
};

// Prints into a PDF file on a Letter page with the given margins, as the default
// printer would print on paper. `present` false stands for a system without a
// printer; an output file that cannot be written makes the job fail.
class PdfTestPrinter final : public Printer {
public:
    bool available() const override { return present; }
    Status printPage(const PageDrawing& draw) override;

    bool present = true;
    QString outputFile;
    QMarginsF marginsInch{0.5, 0.75, 0.5, 0.5};
    // Runs while the page is being drawn.
    std::function<void()> whilePrinting;
    int pagesPrinted = 0;
};

// The desktop's trash, or none at all (`available` false), as on a file system
// without one.
class TestTrash final : public Trash {
public:
    bool moveToTrash(const QString& path) override;
    bool available = true;
};

// A platform of doubles; the raw pointers stay valid while the Platform lives.
struct TestPlatform {
    Platform platform;
    ScriptedMessageBoxes* messages = nullptr;
    ScriptedFileDialogs* fileDialogs = nullptr;
    RecordingProgramStarter* programs = nullptr;
    PdfTestPrinter* printer = nullptr;
    TestTrash* trash = nullptr;
    int endProgramCalls = 0;
};
TestPlatform makeTestPlatform();

} // namespace kelvaro::testing
