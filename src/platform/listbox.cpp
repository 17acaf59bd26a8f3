#include "platform/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <numeric>
#include <vector>

namespace kelvaro {

bool listBoxLess(const QString& a, const QString& b) {
    const int byCase = QString::compare(a, b, Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : a < b;
}

ListBox::ListBox(bool sorted, QWidget* parent) : QListWidget(parent), sorted_(sorted) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (userAction_ && row >= 0)
            emit click();
    });
}

void ListBox::addItem(const QString& text) {
    int row = count();
    if (sorted_) {
        const auto all = items();
        row = int(std::upper_bound(all.begin(), all.end(), text, listBoxLess) - all.begin());
    }
    insertItem(row, text);
}

void ListBox::setItems(QStringList texts) {
    if (sorted_) {
        // Fold the case once per entry rather than once per comparison, and move
        // only indices while sorting.
        std::vector<QString> folded;
        folded.reserve(std::size_t(texts.size()));
        for (const auto& text : texts)
            folded.push_back(text.toCaseFolded());
        std::vector<qsizetype> order(std::size_t(texts.size()));
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const int byFolded = QString::compare(folded[std::size_t(a)], folded[std::size_t(b)]);
            return byFolded != 0 ? byFolded < 0 : texts[a] < texts[b];
        });
        QStringList sortedTexts;
        sortedTexts.reserve(texts.size());
        for (const auto index : order)
            sortedTexts.append(std::move(texts[index]));
        texts = std::move(sortedTexts);
    }
    const QSignalBlocker blocker(this);
    QListWidget::clear();
    QListWidget::addItems(texts);
    setCurrentRow(-1);
}

void ListBox::clearItems() {
    const QSignalBlocker blocker(this);
    QListWidget::clear();
}

QString ListBox::list(int index) const {
    const auto* entry = item(index);
    return entry ? entry->text() : QString();
}

QString ListBox::text() const {
    const auto* entry = currentItem();
    return entry && entry->isSelected() ? entry->text() : QString();
}

QStringList ListBox::items() const {
    QStringList all;
    all.reserve(count());
    for (int i = 0; i < count(); ++i)
        all.append(item(i)->text());
    return all;
}

void ListBox::selectRow(int row) {
    const QSignalBlocker blocker(this);
    setCurrentRow(row);
    if (auto* entry = item(row)) {
        entry->setSelected(true);
        scrollToItem(entry);
    }
}

void ListBox::setListIndex(int index) {
    if (index < 0 || index >= count())
        return;
    selectRow(index);
    emit click();
}

void ListBox::setText(const QString& text) {
    // File names keep their case here, so an entry spelt exactly so comes first.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text() == text) {
            setListIndex(i);
            return;
        }
    }
    for (int i = 0; i < count(); ++i) {
        if (QString::compare(item(i)->text(), text, Qt::CaseInsensitive) == 0) {
            setListIndex(i);
            return;
        }
    }
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const int before = currentRow();
    const auto* entry = itemAt(event->position().toPoint());
    userAction_ = true;
    QListWidget::mousePressEvent(event);
    userAction_ = false;
    // A click on the entry already selected changes no row but is still a click.
    if (entry && currentRow() == before && row(entry) == before)
        emit click();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto* entry = itemAt(event->position().toPoint());
    QListWidget::mouseDoubleClickEvent(event);
    // The press before the double click has already raised `click`.
    if (entry)
        emit dblClick();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    userAction_ = true;
    QListWidget::keyPressEvent(event);
    userAction_ = false;
}

} // namespace kelvaro
