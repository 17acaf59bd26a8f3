#pragma once
// The rename dialog: a box holding the selected file's name and an "ok" button;
// Enter in the box does what "ok" does.
// The main and image windows stay disabled while it is open; every way out
// enables them again. A rename the file system cannot do safely is refused with
// a message and the dialog stays open.

#include <QString>
#include <QWidget>

class QLineEdit;

namespace kelvaro {

struct Failure;
class AppState;

class RenameDialog : public QWidget {
    Q_OBJECT
public:
    explicit RenameDialog(AppState& state);

    // The dialog's `Load`: the skin, and the selected file's name in the box.
    void load();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // "ok" or Enter: renames the file to the name typed, or says why not.
    void renameToTypedName();
    void showRefusal(const Failure& refusal, const QString& newName);

    AppState& state_;
    QString folder_;
    QString oldName_;
    QLineEdit* nameBox_ = nullptr; // the new name (txtrename)
};

} // namespace kelvaro
