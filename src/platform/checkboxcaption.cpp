/*
 * Makes a separate caption widget work as part of its check box: an event filter on the caption
 * turns a left click there into a click on the box.
 */
#include "platform/checkboxcaption.h"

#include <QCheckBox>
#include <QMouseEvent>

namespace kelvaro {
namespace {

class CaptionClicks final : public QObject {
public:
    CaptionClicks(QCheckBox& box, QWidget& caption) : QObject(&caption), box_(box) {
        caption.installEventFilter(this);
        caption.setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* release = static_cast<QMouseEvent*>(event);
            const auto* caption = static_cast<QWidget*>(watched);
            // The release decides, so dragging off the caption before letting go ticks nothing. A
            // disabled box ignores its caption too.
            if (release->button() == Qt::LeftButton &&
                caption->rect().contains(release->position().toPoint()) && box_.isEnabled()) {
                box_.setFocus(Qt::MouseFocusReason);
                box_.click();
            }
        }
        // The click is not swallowed: the caption still gets the event.
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox& box_;
};

} // namespace

void tickByCaption(QCheckBox& box, QWidget& caption) {
    new CaptionClicks(box, caption); // owned by the caption
}

} // namespace kelvaro
