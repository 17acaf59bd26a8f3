/*
 * Shows a local HTML file in a text browser that fills a window closed by Escape. The file is
 * checked on every showManual() call, so one that was missing earlier is picked up the next time;
 * otherwise a generated message takes its place in the same browser.
 */
#include "app/helpwindow.h"

#include "ui/builtinpictures.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kelvaro {

// Qt::Window keeps this a separate top-level window even when a parent is given, while the parent
// still owns it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpwindow"));
    setWindowTitle(QStringLiteral("Kelvaro Manual"));
    setWindowIcon(builtinIcon());
    manual = new QTextBrowser(this);
    manual->setAccessibleName(QStringLiteral("Manual"));
    manual->setObjectName(QStringLiteral("manual"));
    // Links inside the manual are followed; it has none to the outside.
    manual->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(manual);
    resize(720, 600);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
}

void HelpWindow::showManual(const QString& path) {
    const QFileInfo file(path);
    if (file.isFile() && file.isReadable()) {
        const auto url = QUrl::fromLocalFile(file.absoluteFilePath());
        // Setting an address that is already the source does not load it again; reload() picks up
        // a changed file.
        if (manual->source() == url)
            manual->reload();
        else
            manual->setSource(url);
        // Opening the manual again starts at its beginning.
        manual->verticalScrollBar()->setValue(0);
        return;
    }
    // The path is escaped so that an ampersand or angle bracket in a folder name appears as text.
    manual->setHtml(
        QStringLiteral("<h1>Kelvaro Manual</h1><p>The manual cannot be shown: the file "
                       "<b>%1</b> is missing or cannot be read.</p><p>Installing Kelvaro "
                       "again puts it back beside the program.</p>")
            .arg(path.toHtmlEscaped()));
}

} // namespace kelvaro
