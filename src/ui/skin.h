#pragma once
// Applying the skin: colours by each control's "Tag" property ("text", "form",
// "button") and the window's background picture from custom/.

#include <QString>

class QPixmap;
class QWidget;

namespace kelvaro {

class AppState;

// Reads custom/custom.txt into the four skin colours (once, at start-up).
void loadSkin(AppState& state);

// Colours the window's controls by their Tag and, when custom/<pictureFile>
// exists and is a readable picture, makes it the window's background. The main
// window passes colourButtons = false: it has no buttons.
void applySkin(const AppState& state, QWidget& window, const QString& pictureFile,
               bool colourButtons = true);

// The tag a control carries for the skin.
void setTag(QWidget& control, const char* tag);

// Sets a window's background picture (drawn behind its controls).
void setBackgroundPicture(QWidget& window, const QPixmap& picture);

} // namespace kelvaro
