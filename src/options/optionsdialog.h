#pragma once
// The options dialog: the six settings, saved to the settings file and read
// back into the shared state. Its caption is its only mark of unsaved changes.

#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kelvaro {

class AppState;

class OptionsDialog : public QMainWindow {
    Q_OBJECT
public:
    explicit OptionsDialog(AppState& state);

    static constexpr const char* kCaption = "ZE4: Options";
    static constexpr const char* kChangedCaption = "ZE4: Options [changed]";

    QLabel* Label1 = nullptr;
    QLineEdit* saverseconds = nullptr;
    QCheckBox* chkfirstimage = nullptr;
    QLabel* Label7 = nullptr;
    QCheckBox* chkloop = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtpass1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtpass2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtbrowser = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* txteditor = nullptr;
    QPushButton* Command2 = nullptr;

    QMenu* file_menu = nullptr;
    QAction* file_save = nullptr;
    QAction* file_close = nullptr;

    // `Load`: skin, main window disabled, controls filled from the shared state.
    void load();

    enum class SaveResult { saved, refused, notWritten };
    // `file_save`: checks the entry, writes the settings file and reads it back.
    SaveResult file_save_click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenu();
    void changed();
    void saverseconds_change();
    void saverseconds_lostfocus();
    void browse(QLineEdit& box, const QString& title);

    AppState& state_;
    // The file name the browse dialog last gave, shared by both buttons.
    QString dialogFileName_;
};

} // namespace kelvaro
