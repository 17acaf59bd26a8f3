/*
 * Reads the skin's colour texts from a file into the application state, then paints windows from
 * that state. loadSkin has to run before applySkin for the file's colours to show, since applySkin
 * looks only at the state for them. Colours stay text until a window is painted, so a value that
 * is no colour is passed over then without disturbing the others. The colours reach controls
 * through their palettes, chosen by the tag that setTag stored.
 */
#include "ui/skin.h"

#include "core/skinfile.h"
#include "platform/pictureloader.h"
#include "storage/cp1252.h"
#include "ui/appstate.h"

#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <optional>

namespace kelvaro {
namespace {

// The toolkit's colour value: red in the lowest byte, blue in the third. A value
// that is no colour leaves the control's design colour.
std::optional<QColor> toColour(const QString& value) {
    // For example 0xFF8040 gives red 0x40 (64), green 0x80 (128) and blue 0xFF (255).
    const auto bgr = colourValue(value.toStdString());
    if (!bgr)
        return std::nullopt;
    return QColor(int(*bgr & 0xFF), int((*bgr >> 8) & 0xFF), int((*bgr >> 16) & 0xFF));
}

void colour(QWidget& control, QPalette::ColorRole role, const QColor& value) {
    // The palette is copied, changed in one role and set again, so calls for different roles add
    // up on the same control.
    auto palette = control.palette();
    palette.setColor(role, value);
    control.setPalette(palette);
}

// Labels, text fields and buttons take their text colour from different palette roles, so all
// three are set whatever the control is.
void setForeColour(QWidget& control, const QColor& value) {
    colour(control, QPalette::WindowText, value);
    colour(control, QPalette::Text, value);
    colour(control, QPalette::ButtonText, value);
}

void setBackColour(QWidget& control, const QColor& value) {
    colour(control, QPalette::Base, value);
    colour(control, QPalette::Window, value);
    colour(control, QPalette::Button, value);
    // A plain widget such as a label does not paint its own background unless this is on.
    control.setAutoFillBackground(true);
}

} // namespace

void loadSkin(AppState& state) {
    QFile file(state.programFile(QStringLiteral("custom/custom.txt")));
    // Without a readable file the state's colours stay as they were, and no message is shown.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const auto& known = state.skinColours();
    SkinColours colours{known.text.toStdString(), known.formback.toStdString(),
                        known.formtext.toStdString(), known.button.toStdString()};
    parseSkin(fromCp1252(file.readAll().toStdString()), colours);
    state.setSkinColours(
        {QString::fromStdString(colours.text), QString::fromStdString(colours.formback),
         QString::fromStdString(colours.formtext), QString::fromStdString(colours.button)});
}

void setTag(QWidget& control, const char* tag) {
    control.setProperty("Tag", QString::fromLatin1(tag));
}

void setBackgroundPicture(QWidget& window, const QPixmap& picture) {
    auto palette = window.palette();
    // A picture smaller than the window is repeated as tiles, because a texture brush is not
    // stretched.
    palette.setBrush(QPalette::Window, QBrush(picture));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

void applySkin(const AppState& state, QWidget& window, const QString& pictureFile,
               bool colourButtons) {
    // This finds nested controls too, but not the window itself; controls added after the call
    // stay unpainted.
    const auto controls = window.findChildren<QWidget*>();
    const auto tagged = [&](const char* tag, const QString& value, auto apply) {
        if (value.isEmpty())
            return;
        const auto colour = toColour(value);
        if (!colour)
            return;
        for (auto* control : controls) {
            if (control->property("Tag").toString() == QLatin1String(tag))
                apply(*control, *colour);
        }
    };
    tagged("text", state.skinColours().text, setForeColour);
    // Background and text of "form" controls go separately, so either can be missing while the
    // other still applies.
    tagged("form", state.skinColours().formback, setBackColour);
    tagged("form", state.skinColours().formtext, setForeColour);
    if (colourButtons)
        tagged("button", state.skinColours().button, setBackColour);

    const auto path = state.programFile(QStringLiteral("custom/") + pictureFile);
    if (QFile::exists(path)) {
        // A picture that cannot be read keeps the built-in background.
        const auto picture = loadPicture(path);
        if (picture.ok())
            setBackgroundPicture(window, QPixmap::fromImage(picture.value()));
    }
}

} // namespace kelvaro
