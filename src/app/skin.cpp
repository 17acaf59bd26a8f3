/*
 * Reads a skin's colours from a text file into Module1 and paints them onto the widgets of a
 * window. The colours stay text in Module1 and become a QColor only when applied, with empty text
 * meaning that the built-in colour stays. Widgets are chosen by their "Tag" property, so tags must
 * be set before applySkin runs, and loadcustom must have run for the file's colours to show.
 */
#include "app/skin.h"

#include "app/module1.h"
#include "app/skinfile.h"

#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace kelvaro {
namespace {

// The lowest byte is red and the third is blue: "&HFF8000" gives red 0, green 128, blue 255.
QColor toColour(const QString& value) {
    const auto bgr = colourValue(value.toStdString());
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void colour(QWidget& control, QPalette::ColorRole role, const QColor& value) {
    auto palette = control.palette();
    palette.setColor(role, value);
    control.setPalette(palette);
}

void setForeColour(QWidget& control, const QColor& value) {
    colour(control, QPalette::WindowText, value);
    colour(control, QPalette::Text, value);
    colour(control, QPalette::ButtonText, value);
}

void setBackColour(QWidget& control, const QColor& value) {
    colour(control, QPalette::Base, value);
    colour(control, QPalette::Window, value);
    colour(control, QPalette::Button, value);
    // Without this, a plain child widget would let its parent show through instead of painting its
    // Window colour.
    control.setAutoFillBackground(true);
}

} // namespace

void loadcustom(Module1& module) {
    QFile file(module.programFile(QStringLiteral("custom/custom.txt")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // Seeded with the present colours because parseSkin writes only the keys it finds; a key
    // absent from the file keeps its value.
    SkinColours colours{module.skin_text.toStdString(), module.skin_formback.toStdString(),
                        module.skin_formtext.toStdString(), module.skin_button.toStdString()};
    parseSkin(file.readAll().toStdString(), colours);
    module.skin_text = QString::fromStdString(colours.text);
    module.skin_formback = QString::fromStdString(colours.formback);
    module.skin_formtext = QString::fromStdString(colours.formtext);
    module.skin_button = QString::fromStdString(colours.button);
}

void setTag(QWidget& control, const char* tag) {
    control.setProperty("Tag", QString::fromLatin1(tag));
}

void setBackgroundPicture(QWidget& window, const QPixmap& picture) {
    auto palette = window.palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

void applySkin(const Module1& module, QWidget& window, const QString& pictureFile,
               bool colourButtons) {
    // Covers children at every depth but not the window itself, which only the background picture
    // below changes.
    const auto controls = window.findChildren<QWidget*>();
    const auto tagged = [&](const char* tag, auto apply) {
        for (auto* control : controls) {
            if (control->property("Tag").toString() == QLatin1String(tag))
                apply(*control);
        }
    };
    // An empty text has to be skipped here, since colourValue would turn it into 0, which is
    // black.
    if (!module.skin_text.isEmpty())
        tagged("text", [&](QWidget& c) { setForeColour(c, toColour(module.skin_text)); });
    if (!module.skin_formback.isEmpty())
        tagged("form", [&](QWidget& c) { setBackColour(c, toColour(module.skin_formback)); });
    if (!module.skin_formtext.isEmpty())
        tagged("form", [&](QWidget& c) { setForeColour(c, toColour(module.skin_formtext)); });
    if (colourButtons && !module.skin_button.isEmpty())
        tagged("button", [&](QWidget& c) { setBackColour(c, toColour(module.skin_button)); });

    const auto path = module.programFile(QStringLiteral("custom/") + pictureFile);
    if (QFile::exists(path)) {
        // A picture that cannot be read keeps the built-in background.
        const QPixmap picture(path);
        if (!picture.isNull())
            setBackgroundPicture(window, picture);
    }
}

} // namespace kelvaro
