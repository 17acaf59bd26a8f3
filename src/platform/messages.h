#pragma once
// Message boxes: a text, one set of buttons, no icon, the title "Kelvaro". The
// caller waits for the answer (a nested event loop, so timers keep ticking).

#include <QString>

class QWidget;

namespace kelvaro {

// Enter presses the first button, except in yesNoDefaultNo: a question whose Yes
// cannot be undone (deleting a file for good) answers No to Enter.
enum class Buttons { ok, yesNo, yesNoCancel, yesNoDefaultNo };
enum class Answer { ok, yes, no, cancel };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual Answer show(QWidget* parent, const QString& text, Buttons buttons = Buttons::ok) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    Answer show(QWidget* parent, const QString& text, Buttons buttons) override;
};

inline constexpr const char* kAppTitle = "Kelvaro";

} // namespace kelvaro
