#include "platform/listbox.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kelvaro {

namespace {

// An entry as it is shown: a control character (a file name may hold a line
// break) shows as "?", as `ls` shows it, so that every row stays one line high.
QString shown(const QString& entry) {
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; };
    if (std::none_of(entry.cbegin(), entry.cend(), isControl))
        return entry;
    QString text = entry;
    std::replace_if(text.begin(), text.end(), isControl, QLatin1Char('?'));
    return text;
}

// The entry the arrows move from, in the list that has the keyboard, wears a
// dotted frame, selected or not. Without it a selected entry looks the same in
// every list, and a person using the keyboard cannot tell which list has it.
class FocusFrameDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem unframed(option);
        unframed.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, unframed, index);
        if (!option.state.testFlag(QStyle::State_HasFocus))
            return;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setPen(
            QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 0,
                 Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

// The entries as the view sees them: display text only, nothing to edit.
class ListBoxModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const QStringList& entries() const { return entries_; }

    void reset(QStringList entries) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }

    void insert(int row, const QStringList& texts) {
        if (texts.isEmpty())
            return;
        beginInsertRows({}, row, row + int(texts.size()) - 1);
        entries_.insert(row, texts.size(), QString());
        std::copy(texts.cbegin(), texts.cend(), entries_.begin() + row);
        endInsertRows();
    }

    void remove(int row) {
        beginRemoveRows({}, row, row);
        entries_.removeAt(row);
        endRemoveRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(entries_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return shown(entries_[index.row()]);
    }

    void setDragPaths(ListBox::DragPath pathOf) { dragPath_ = std::move(pathOf); }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        auto flags = QAbstractListModel::flags(index);
        if (dragPath_ && index.isValid() && !dragPath_(entries_[index.row()]).isEmpty())
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }

    QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        QList<QUrl> files;
        for (const auto& index : indexes) {
            if (dragPath_ && checkIndex(index, CheckIndexOption::IndexIsValid))
                if (const auto path = dragPath_(entries_[index.row()]); !path.isEmpty())
                    files.append(QUrl::fromLocalFile(path));
        }
        if (files.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setUrls(files);
        return data;
    }

private:
    QStringList entries_;
    ListBox::DragPath dragPath_;
};

bool listBoxLess(const QString& a, const QString& b) {
    const int byCase = QString::compare(a, b, Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : a < b;
}

namespace {

// The first four UTF-16 units of a text packed so that comparing the numbers
// compares the units in order; shorter texts are padded with zero, which sorts
// before every character, as the end of a text does.
std::uint64_t leadingUnits(QStringView text) {
    std::uint64_t packed = 0;
    for (qsizetype i = 0; i < 4; ++i)
        packed = packed << 16 | (i < text.size() ? text[i].unicode() : 0u);
    return packed;
}

// Puts texts[order[i]] at i for every i, moving each text once; `order` is used up.
void permute(QStringList& texts, std::vector<qsizetype>& order) {
    constexpr qsizetype placed = -1;
    for (qsizetype start = 0; start < texts.size(); ++start) {
        if (order[std::size_t(start)] == placed)
            continue;
        QString held = std::move(texts[start]);
        qsizetype at = start;
        for (;;) {
            const qsizetype from = std::exchange(order[std::size_t(at)], placed);
            if (from == start) {
                texts[at] = std::move(held);
                break;
            }
            texts[at] = std::move(texts[from]);
            at = from;
        }
    }
}

} // namespace

void sortForListBox(QStringList& texts) {
    // Fold the case once per entry rather than once per comparison, keeping a folded
    // copy only for names that fold to something else. The keys point into the texts
    // and carry their first characters, so most comparisons compare two numbers.
    struct Key {
        std::uint64_t leading;
        QStringView folded;
        qsizetype index;
    };
    std::vector<QString> foldedTexts;
    std::vector<Key> keys;
    keys.reserve(std::size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& text = std::as_const(texts)[i];
        auto folded = text.toCaseFolded();
        if (folded == text) {
            keys.push_back({leadingUnits(text), text, i});
        } else {
            keys.push_back({leadingUnits(folded), folded, i});
            foldedTexts.push_back(std::move(folded)); // moving keeps the characters in place
        }
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.leading != b.leading)
            return a.leading < b.leading;
        const int byFolded = a.folded.compare(b.folded);
        return byFolded != 0 ? byFolded < 0
                             : std::as_const(texts)[a.index] < std::as_const(texts)[b.index];
    });
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const auto& key : keys)
        order.push_back(key.index);
    permute(texts, order);
}

ListBox::ListBox(bool sorted, QWidget* parent)
    : QListView(parent), sorted_(sorted), model_(new ListBoxModel(this)) {
    setModel(model_);
    setItemDelegate(new FocusFrameDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ListBox::setDragPaths(DragPath pathOf) {
    model_->setDragPaths(std::move(pathOf));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

const QStringList& ListBox::items() const {
    return model_->entries();
}

void ListBox::addItem(const QString& text) {
    const auto& entries = items();
    const auto row = sorted_
                         ? std::upper_bound(entries.cbegin(), entries.cend(), text, listBoxLess) -
                               entries.cbegin()
                         : entries.size();
    const QScopedValueRollback quiet(quiet_, true);
    model_->insert(int(row), {text});
}

void ListBox::addItems(const QStringList& texts) {
    if (sorted_) {
        setItems(items() + texts);
    } else {
        const QScopedValueRollback quiet(quiet_, true);
        model_->insert(listCount(), texts);
    }
}

void ListBox::setItems(QStringList texts) {
    if (sorted_)
        sortForListBox(texts);
    const QScopedValueRollback quiet(quiet_, true);
    model_->reset(std::move(texts));
}

void ListBox::updateItems(QStringList texts) {
    if (sorted_)
        sortForListBox(texts);
    const QScopedValueRollback quiet(quiet_, true);
    const auto selected = listIndex() < 0 ? std::optional<QString>() : text();
    const auto& entries = items();
    for (auto row = entries.size() - 1; row >= 0; --row)
        if (!texts.contains(entries[row]))
            model_->remove(int(row));
    // What is left is in the order `texts` has it: the new entries go between.
    for (qsizetype row = 0; row < texts.size(); ++row)
        if (row >= entries.size() || entries[row] != texts[row])
            model_->insert(int(row), {texts[row]});
    // The view moves its selection to a neighbour of a removed entry: an entry that
    // went leaves nothing selected.
    if (const auto row = selected ? entries.indexOf(*selected) : -1; row >= 0)
        selectRow(int(row));
    else
        selectionModel()->clear();
}

void ListBox::removeItem(int index) {
    if (index < 0 || index >= listCount())
        return;
    const QScopedValueRollback quiet(quiet_, true);
    model_->remove(index);
}

void ListBox::clearItems() {
    const QScopedValueRollback quiet(quiet_, true);
    model_->reset({});
}

QString ListBox::list(int index) const {
    return items().value(index);
}

int ListBox::listCount() const {
    return int(items().size());
}

int ListBox::listIndex() const {
    const auto picked = selectionModel()->selectedIndexes();
    return picked.isEmpty() ? -1 : picked.front().row();
}

QString ListBox::text() const {
    return list(listIndex());
}

void ListBox::selectRow(int row) {
    const auto index = model_->index(row);
    const QScopedValueRollback quiet(quiet_, true);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void ListBox::setListIndex(int index) {
    if (index < 0 || index >= listCount())
        return;
    selectRow(index);
    emit click();
}

void ListBox::selectQuietly(int index) {
    if (index >= 0 && index < listCount())
        selectRow(index);
}

void ListBox::setText(const QString& text) {
    // File names keep their case here, so an entry spelt exactly so comes first.
    const auto& entries = items();
    auto row = entries.indexOf(text);
    if (row < 0) {
        const auto found =
            std::find_if(entries.cbegin(), entries.cend(), [&](const QString& entry) {
                return QString::compare(entry, text, Qt::CaseInsensitive) == 0;
            });
        if (found == entries.cend())
            return;
        row = found - entries.cbegin();
    }
    setListIndex(int(row));
}

void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    // Runs after the selection is in place, for every way a person picks: mouse,
    // arrows, pages, Home/End, the first letter of a name.
    if (!quiet_ && !selected.isEmpty())
        emit click();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    // A person picks another entry but never unpicks the one there (Ctrl+click,
    // Ctrl+Space): the handlers always find an entry once one was picked.
    const auto command = QListView::selectionCommand(index, event);
    if (command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const auto entry = indexAt(event->position().toPoint());
    // Below the last entry there is nothing to pick, and the selection stays.
    if (!entry.isValid()) {
        event->accept();
        return;
    }
    const bool alreadyPicked = entry.row() == listIndex();
    QListView::mousePressEvent(event);
    reclickPending_ = alreadyPicked && event->button() == Qt::LeftButton;
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // A click on the entry already selected changes no selection but is still a click.
    if (std::exchange(reclickPending_, false) && indexAt(event->position().toPoint()).isValid())
        emit click();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press of the pair has already raised `click`.
    reclickPending_ = false;
    const auto entry = indexAt(event->position().toPoint());
    if (!entry.isValid()) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
    emit dblClick();
}

} // namespace kelvaro
