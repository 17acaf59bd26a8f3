#include "platform/filedialogs.h"

#include "platform/messages.h"
#include "platform/placement.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace kelvaro {

QString qtNameFilter(const QString& filter) {
    const auto bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    return filter.left(bar).trimmed() + QStringLiteral(" (") + filter.mid(bar + 1).trimmed() +
           QLatin1Char(')');
}

namespace {

std::optional<QString> choose(QWidget* parent, const QString& title, const QString& start,
                              const QString& filter, QFileDialog::AcceptMode mode) {
    // Qt opens a full path's folder and offers its name.
    OnScreen<QFileDialog> dialog(parent, title.isEmpty() ? QString::fromLatin1(kAppTitle) : title,
                                 start, qtNameFilter(filter));
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks itself before it replaces a file (or refuses to), so
        // the dialog does not ask a second time.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // A filter of one ending ("*.pdf") gives a typed name without one that ending.
        static const QRegularExpression oneEnding(QStringLiteral("^\\*\\.(\\w+)$"));
        const auto ending =
            oneEnding.match(filter.mid(filter.indexOf(QLatin1Char('|')) + 1).trimmed());
        if (ending.hasMatch())
            dialog.setDefaultSuffix(ending.captured(1));
    }
    keepAboveWindowsOnTop(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> QtFileDialogs::open(QWidget* parent, const QString& title,
                                           const QString& start, const QString& filter) {
    return choose(parent, title, start, filter, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileDialogs::save(QWidget* parent, const QString& title,
                                           const QString& start, const QString& filter) {
    return choose(parent, title, start, filter, QFileDialog::AcceptSave);
}

} // namespace kelvaro
