#include "platform/filedialogs.h"

#include "platform/messages.h"
#include "platform/placement.h"

#include <QFileDialog>

namespace kelvaro {

QString qtNameFilter(const QString& filter) {
    const auto bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    return filter.left(bar).trimmed() + QStringLiteral(" (") + filter.mid(bar + 1).trimmed() +
           QLatin1Char(')');
}

namespace {

std::optional<QString> choose(QWidget* parent, const QString& fileName, const QString& filter,
                              QFileDialog::AcceptMode mode) {
    OnScreen<QFileDialog> dialog(parent, QString::fromLatin1(kAppTitle), fileName,
                                 qtNameFilter(filter));
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // The program itself decides about replacing files, as the callers say.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> QtFileDialogs::open(QWidget* parent, const QString& fileName,
                                           const QString& filter) {
    return choose(parent, fileName, filter, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileDialogs::save(QWidget* parent, const QString& fileName,
                                           const QString& filter) {
    return choose(parent, fileName, filter, QFileDialog::AcceptSave);
}

} // namespace kelvaro
