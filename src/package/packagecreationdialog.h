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

    // The dialog's `Load`: skin, and the source folder from the main window.
    void load();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    // "browse": takes the folder of the file chosen.
    void onBrowseClicked();
    // "Create .KVF": asks for the package's name and writes it.
    void onCreateClicked();
    void showProgress(std::size_t taken, std::size_t total);

    AppState& state_;
    // Each keeps the object name skins and accessibility tools know it by (in brackets).
    QLineEdit* sourceFolderBox_ = nullptr;       // (txtsourcepath)
    QLineEdit* pictureAddressBox_ = nullptr;     // (txtweburl)
    QLineEdit* homeAddressBox_ = nullptr;        // (txthome)
    QLineEdit* defaultDescriptionBox_ = nullptr; // (txtkvfdesc)
    QCheckBox* allowSaveCheck_ = nullptr;        // (chksave)
    QCheckBox* loginCheck_ = nullptr;            // (chklogon)
    QCheckBox* matureCheck_ = nullptr;           // (chkmature)
    QProgressBar* progressBar_ = nullptr;        // (PB1)
    QLabel* statusLine_ = nullptr;               // (txtdata)
    QPushButton* closeButton_ = nullptr;         // (Command3)
    QPushButton* createButton_ = nullptr;        // (Command1)
};

// Shows the dialog without blocking, making it first unless it is already open.
void showPackageCreation(AppState& state);

// Connects the main window's File > Create .KVF.
void connectPackageCreation(AppState& state);

} // namespace kelvaro
