#pragma once
// The describe dialog's description box: several lines, a length limit that
// counts a line break as two characters (as it is stored), Enter left to the
// dialog's default button and Ctrl+Enter for a line break.

#include <QPlainTextEdit>

namespace kelvaro {

class DescriptionBox : public QPlainTextEdit {
    Q_OBJECT
public:
    DescriptionBox(int maxLength, QWidget* parent = nullptr);

    // The text with its line breaks as stored, CR LF.
    QString text() const;
    // Fills the box, whatever its length (the limit holds for typing).
    void setText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keepWithinLimit(int position, int added);

    int maxLength_;
    bool filling_ = false;
};

} // namespace kelvaro
