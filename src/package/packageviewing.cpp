#include "package/packageviewing.h"

#include "package/loadkvf.h"
#include "package/logindialog.h"
#include "package/saveimage.h"
#include "platform/busycursor.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QPointer>

namespace kelvaro {
namespace {

// Lives as long as the main window; keeps the one login dialog.
class PackageViewer : public QObject {
public:
    explicit PackageViewer(AppState& module) : QObject(module.main()), m_(module) {
        auto& w = *module.main();
        connect(&w.packageList(), &ListBox::click, this, &PackageViewer::kvflist_click);
        // A new selection ends the opening of the package: a login asked for
        // it must not go to the next one.
        connect(&w.fileList(), &ListBox::click, this, [this] {
            if (login_)
                login_->close();
        });
        connect(&w.menuItem(MenuItem::savePackagePicture), &QAction::triggered, this,
                [this] { file_savekvf_click(m_); });
    }

    Status load(const QString& path) {
        return loadkvf(m_, path, [this] { showLogin(); });
    }

private:
    void kvflist_click() {
        if (!m_.kvf_mode())
            return;
        const BusyCursor busy;
        load(m_.main()->selectedFilePath());
    }

    void showLogin() {
        if (!login_)
            login_ = new LoginDialog(m_, m_.main());
        login_->ask();
    }

    AppState& m_;
    QPointer<LoginDialog> login_;
};

} // namespace

void connectPackageViewing(AppState& module) {
    QPointer<PackageViewer> viewer = new PackageViewer(module);
    module.setPackageLoader([viewer](const QString& path) -> Status {
        if (!viewer)
            return succeeded();
        return viewer->load(path);
    });
}

} // namespace kelvaro
