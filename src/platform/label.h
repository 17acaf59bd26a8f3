#pragma once
// A label whose caption change and mouse click are events of their own, as the
// program's handlers expect: setCaption raises `change`, a click raises `click`.

#include <QLabel>
#include <QStringList>

namespace kelvaro {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption);
    // Paints the label now, inside a running handler.
    void refresh();
    // A caption too long for the label is shown cut at this side with "…", and
    // whole in its tool tip. Without it (the default) the caption is clipped. A
    // word-wrapped label breaks words too long for a line and puts the "…" at
    // the end of its last line.
    void setElideMode(Qt::TextElideMode mode) { elideMode_ = mode; }

signals:
    void change();
    void click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A press and release in the same place: one that moved the pointer further
    // was a drag (of a scrolled picture), not a click.
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A picture keeps its colours when the window is disabled: windows are
    // disabled to block input while a dialog is open, not to grey the picture.
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The caption's lines as a word-wrapped label with an elide mode shows them.
    struct WrappedLines {
        QStringList lines;
        bool cut = false;
    };

    // Where QLabel lays out its text: the contents less the margin and, with a
    // frame, an indent of half an "x".
    QRect textRoom() const;
    WrappedLines wrappedLines() const;
    bool wrapsItself() const;
    bool elided() const;

    QPoint pressedAt_;
    Qt::TextElideMode elideMode_ = Qt::ElideNone;
};

} // namespace kelvaro
