/*
 * Builds the 11-pixel sans-serif font; the style hint guides the substitute when Liberation Sans
 * is missing.
 */
#include "app/dialogfont.h"

#include <QApplication>

namespace kelvaro {

QFont dialogFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void useDialogFont() {
    QApplication::setFont(dialogFont());
}

} // namespace kelvaro
