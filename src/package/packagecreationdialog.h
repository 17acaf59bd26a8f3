#pragma once
// The package-creation dialog: turns a folder of pictures on disk into a .KVF
// package naming the same pictures at their places on the user's web site.

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kelvaro {

class AppState;

class PackageCreationDialog : public QDialog {
    Q_OBJECT
public:
    // A child window of the main window, deleted when it closes.
    explicit PackageCreationDialog(AppState& state);

    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtsourcepath = nullptr;
    QPushButton* browse_button = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtweburl = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txthome = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtkvfdesc = nullptr;
    QCheckBox* chksave = nullptr;
    QLabel* Label6 = nullptr;
    QCheckBox* chklogon = nullptr;
    QLabel* Label7 = nullptr;
    QCheckBox* chkmature = nullptr;
    QLabel* Label8 = nullptr;
    QProgressBar* PB1 = nullptr;
    QLabel* txtdata = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;

    // The dialog's `Load`: skin, and the source folder from the main window.
    void load();

    void browse_button_click();
    void Command1_click(); // "Create .KVF"

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void showProgress(std::size_t taken, std::size_t total);

    AppState& state_;
};

// Shows the dialog without blocking, making it first unless it is already open.
void showPackageCreation(AppState& state);

// Connects the main window's File > Create .KVF.
void connectPackageCreation(AppState& state);

} // namespace kelvaro
