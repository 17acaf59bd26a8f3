#include "platform/filedialogs.h"

#include "platform/messages.h"

#include <QFileDialog>

namespace kelvaro {

QString qtNameFilter(const QString& filter) {
    const auto bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    return filter.left(bar).trimmed() + QStringLiteral(" (") + filter.mid(bar + 1).trimmed() +
           QLatin1Char(')');
}

std::optional<QString> QtFileDialogs::open(QWidget* parent, const QString& fileName,
                                           const QString& filter) {
    const auto chosen = QFileDialog::getOpenFileName(parent, QString::fromLatin1(kAppTitle),
                                                     fileName, qtNameFilter(filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtFileDialogs::save(QWidget* parent, const QString& fileName,
                                           const QString& filter) {
    // The program itself decides about replacing files, as the callers say.
    const auto chosen = QFileDialog::getSaveFileName(parent, QString::fromLatin1(kAppTitle),
                                                     fileName, qtNameFilter(filter), nullptr,
                                                     QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace kelvaro
