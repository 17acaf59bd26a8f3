#pragma once
// The options dialog: the six settings, saved to the settings file and read
// back into the shared state. Its caption is its only mark of unsaved changes.

#include "storage/settings.h"

#include <QMainWindow>

class QCheckBox;
class QLineEdit;

namespace kelvaro {

class AppState;

class OptionsDialog : public QMainWindow {
    Q_OBJECT
public:
    explicit OptionsDialog(AppState& state);

    static constexpr const char* kCaption = "ZE4: Options";
    static constexpr const char* kChangedCaption = "ZE4: Options [changed]";

    // `Load`: skin, main window disabled, controls filled from the shared state.
    void load();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SaveResult { saved, refused, notWritten };

    void createControls();
    void createMenu();
    void changed();
    // File > Save Settings: checks the entry, writes the settings file and reads it back.
    SaveResult save();
    // Typing keeps the seconds box numeric; leaving it settles what it holds.
    void onSecondsEdited();
    void settleSeconds();
    void browse(QLineEdit& box, const QString& title);

    AppState& state_;
    // The settings the controls were filled from: a save writes only what the
    // user changed from them.
    Settings shown_;
    // The file name the browse dialog last gave, shared by both buttons.
    QString dialogFileName_;
    // Each keeps the object name skins and accessibility tools know it by (in brackets).
    QLineEdit* secondsBox_ = nullptr;        // (saverseconds)
    QCheckBox* startAtFirstCheck_ = nullptr; // (chkfirstimage)
    QCheckBox* loopCheck_ = nullptr;         // (chkloop)
    QLineEdit* passwordBox_ = nullptr;       // (txtpass1)
    QLineEdit* passwordAgainBox_ = nullptr;  // (txtpass2)
    QLineEdit* browserBox_ = nullptr;        // (txtbrowser)
    QLineEdit* editorBox_ = nullptr;         // (txteditor)
};

} // namespace kelvaro
