#pragma once
// A label whose caption change and mouse click are events of their own, as the
// program's handlers expect: setCaption raises `change`, a click raises `click`.

#include <QLabel>

namespace kelvaro {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption);
    // Paints the label now, inside a running handler.
    void refresh();

signals:
    void change();
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace kelvaro
