#pragma once
// A list box that behaves as the program's handlers expect: sorted without regard
// to case (or kept in the order added); `click` once for every pick by the user's
// mouse or keyboard (a click on the entry already selected included) and for
// setText / setListIndex, raised once the picked entry is selected, so `text` and
// `listIndex` read it; a double click raises `click` first, then `dblClick`; a
// click below the last entry changes nothing; list(i) past the end gives "".
//
// The entries are plain strings in a list model, so filling the box with tens of
// thousands of names costs little more than the names themselves.

#include <QListView>
#include <QStringList>
#include <functional>

namespace kelvaro {

class ListBoxModel;

class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(bool sorted, QWidget* parent = nullptr);

    void addItem(const QString& text);
    // Adds the entries after those there (in their place, when the list is sorted).
    void addItems(const QStringList& texts);
    // Replaces the entries with `texts` in one go (sorted first when the list is).
    void setItems(QStringList texts);
    void clearItems();
    // Changes the entries to `texts` (sorted first when the list is) row by row:
    // an entry in both keeps its selection, one that went loses it, and nothing
    // raises `click`. An unsorted list's kept entries must stand in `texts` in
    // the order they have.
    void updateItems(QStringList texts);
    void removeItem(int index);

    QString list(int index) const;
    int listCount() const;
    int listIndex() const;
    QString text() const;

    // Selects the entry and raises `click`, as a user's selection does.
    void setListIndex(int index);
    // Selects the entry without raising `click`: the selection follows what
    // another part of the program picked.
    void selectQuietly(int index);
    // Selects the entry equal to `text`, spelt so or else without regard to case, and
    // raises `click`; a text no entry has changes nothing.
    void setText(const QString& text);

    const QStringList& items() const;

    // The file an entry stands for, "" for an entry that is no file.
    using DragPath = std::function<QString(const QString& entry)>;
    // Lets a person drag an entry out to other programs, which receive its file.
    void setDragPaths(DragPath pathOf);

signals:
    void click();
    void dblClick();

protected:
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void selectRow(int row);

    bool sorted_;
    // Set while the box changes its own selection (filling, setListIndex), whose
    // click, if any, it raises itself.
    bool quiet_ = false;
    // A press on the entry already selected: it is a click once the button comes up,
    // unless the press turns out to be the second half of a double click.
    bool reclickPending_ = false;
    ListBoxModel* model_;
};

// Case-insensitive order of a sorted list box.
bool listBoxLess(const QString& a, const QString& b);

// Sorts `texts` in the order of listBoxLess.
void sortForListBox(QStringList& texts);

} // namespace kelvaro
