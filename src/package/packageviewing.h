#pragma once
// Package viewing in the main window: listing a package the file list picked,
// the package list's click (a fetch), the password prompt's and the login
// dialog's answers (the fetch again) and File > "save image from .KVF".

#include "package/packageloader.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace kelvaro {

class AppState;
class LoginDialog;

// Lives as long as the main window, its parent; keeps the package loader and
// the one login dialog.
class PackageViewer : public QObject {
public:
    explicit PackageViewer(AppState& state);

    // The file list picked a package: list its pictures.
    void listPackage(const QString& path);
    // A gate was answered: the selected picture is fetched again.
    void fetchAgain();

private:
    void onPackageEntryPicked();
    QString openPackage() const;
    void showLogin();

    AppState& state_;
    PackageLoader loader_;
    QPointer<LoginDialog> login_;
};

} // namespace kelvaro
