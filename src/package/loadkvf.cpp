#include "package/loadkvf.h"

#include "core/browserules.h"
#include "core/passwordhash.h"
#include "package/packagerecord.h"
#include "package/packageview.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/pictureloader.h"
#include "storage/failures.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>

namespace kelvaro {
namespace {

void showCaption(MainWindow& window, const QString& text) {
    window.infoLabel().setCaption(text);
    window.infoLabel().refresh();
}

void removeDownload(const AppState& m) {
    QFile::remove(downloadFile(m));
}

// While a fetch waits, Esc in any window of the program cancels it.
class EscapeCancels final : public QObject {
public:
    explicit EscapeCancels(Transfer& transfer) : transfer_(transfer) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EscapeCancels() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            transfer_.cancel();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Transfer& transfer_;
};

Status fetchCancellable(Transfer& transfer, const QUrl& address, const QString& file,
                        const TransferLimits& limits) {
    const EscapeCancels escape(transfer);
    return transfer.fetch(address, file, limits);
}

Status listPackage(AppState& m, const QString& path) {
    const auto listed = readPackageNames(toFsPath(path));
    auto& w = *m.main();
    // A name Qt could not read from the folder finds no file: the label says why.
    if (!listed && path.contains(QChar::ReplacementCharacter)) {
        showCaption(w, QString::fromStdString(listed.failure().message));
        return succeeded();
    }
    if (!listed)
        return listed.failure();
    QStringList entries;
    entries.reserve(qsizetype(listed->names.size()));
    for (const auto& name : listed->names)
        entries.append(QString::fromStdString(name));
    showCaption(w, listingNote(*listed));
    w.packageList().clearItems();
    if (!entries.isEmpty()) {
        w.packageList().setItems(std::move(entries));
        w.showPackageList(true);
    }
    m.setPackageMode(true);
    return succeeded();
}

class Fetch {
public:
    Fetch(AppState& m, const std::function<void()>& showLogin)
        : m_(m), w_(*m.main()), showLogin_(showLogin) {}

    void run(const Outcome<std::vector<std::string>>& records);

private:
    // Gives the record to fetch, or nothing when a gate took over, nothing is
    // selected, or the package is damaged (reported).
    std::optional<PackageRecord> chooseRecord(const std::vector<std::string>& records);
    void report(int number);

    AppState& m_;
    MainWindow& w_;
    const std::function<void()>& showLogin_;
    QString storedAddress_;
};

std::optional<PackageRecord> Fetch::chooseRecord(const std::vector<std::string>& records) {
    if (w_.packageList().listIndex() < 0)
        return std::nullopt;
    const auto selected = w_.packageList().text().toStdString();
    std::optional<PackageRecord> chosen;
    // Every record of the name is taken in turn, so the last one is fetched, each
    // passing the gates first.
    for (const auto& raw : records) {
        const auto name = decodeImageName(raw);
        if (!name) {
            report(name.failure().number);
            return std::nullopt;
        }
        if (*name != selected)
            continue;
        auto record = decodePackageRecord(raw);
        if (!record) {
            report(record.failure().number);
            return std::nullopt;
        }
        m_.setPackageAllowSave(record->allowSave);
        // A password of blanks only is no password, as for the options.
        if (record->mature && isPasswordSet(m_.options().password) && !m_.mature_ok()) {
            emit m_.passwordPromptRequested();
            return std::nullopt;
        }
        if (record->loginRequired && m_.package().kvf_login.isEmpty()) {
            if (showLogin_)
                showLogin_();
            return std::nullopt;
        }
        chosen = std::move(record).value();
    }
    return chosen;
}

void Fetch::run(const Outcome<std::vector<std::string>>& records) {
    // A package that cannot be read fetches nothing.
    if (!records)
        return report(records.failure().number);
    const auto record = chooseRecord(*records);
    if (!record)
        return;
    const bool allowSave = record->allowSave;
    storedAddress_ = QString::fromStdString(record->imageUrl);
    const auto extension = imageExtension(storedAddress_);
    const auto home = QString::fromStdString(record->homeUrl);
    const auto description = QString::fromStdString(record->description);
    const auto toolTip = QStringLiteral("Click here to visit ") + home + QLatin1Char('.');
    m_.setPackageSource(home, extension);
    // The login travels as the address's user information and is never shown.
    std::optional<PackageLogin> login;
    if (!m_.package().kvf_login.isEmpty())
        login = m_.package().credentials;
    const auto address = fetchAddress(storedAddress_, login);
    w_.infoLabel().setToolTip(toolTip);

    showCaption(w_, QStringLiteral("getting file..."));
    if (!address)
        return report(failure::unsafeAddress);
    if (!m_.platform().transfer)
        return report(failure::transferFailed);
    const auto& intervals = m_.platform().intervals;
    TransferLimits limits;
    limits.timeoutMs = intervals.transferTimeoutMs;
    limits.deadlineMs = intervals.transferDeadlineMs;
    limits.rateWindowMs = intervals.transferRateWindowMs;
    const auto pick = m_.current().pick();
    const auto fetched =
        fetchCancellable(*m_.platform().transfer, *address, downloadFile(m_), limits);
    // The user picked something else in the file list while this fetch waited:
    // what is on screen now is theirs, and this picture is not wanted any more.
    if (m_.current().pick() != pick) {
        if (fetched)
            removeDownload(m_);
        return;
    }
    if (!fetched)
        return report(fetched.failure().number);

    showCaption(w_, QStringLiteral("reading file..."));
    showCaption(w_, QStringLiteral("loading file..."));
    auto picture = loadPicture(downloadFile(m_));
    if (!picture) {
        // What came is not the picture: nothing of it is left to be saved.
        removeDownload(m_);
        return report(picture.failure().number);
    }
    m_.current().show(QPixmap::fromImage(std::move(picture).value()));
    // A click in the list while this fetch waited may have set the package state
    // for another picture; it describes the one on screen again.
    m_.setPackageAllowSave(allowSave);
    m_.setPackageSource(home, extension);
    w_.infoLabel().setToolTip(toolTip);
    showCaption(w_, description);
    if (!allowSave)
        removeDownload(m_);
}

void Fetch::report(int number) {
    switch (number) {
    case failure::notAPicture:
    case failure::unsafeAddress:
    case failure::tooLarge: {
        const bool loginFailure =
            number == failure::notAPicture && !m_.package().kvf_login.isEmpty();
        showCaption(w_, loginFailure
                            ? QStringLiteral("this image could not be retrieved. Possibly login "
                                             "failure.  Click another image and click back on "
                                             "the .KVF to try again.")
                            : QStringLiteral("this image could not be retrieved."));
        w_.infoLabel().setToolTip(storedAddress_);
        break;
    }
    case failure::transferBusy:
        showCaption(w_, QStringLiteral("still getting last request..."));
        break;
    case failure::loaderFailed:
        showCaption(w_, QStringLiteral("downloading of image timed out.  Please try again."));
        break;
    case failure::transferCancelled:
        showCaption(w_, QStringLiteral("downloading of image cancelled."));
        break;
    default:
        m_.platform().messages->show(&w_, QStringLiteral("error %1 in loadkvf").arg(number));
        break;
    }
}

} // namespace

QString downloadFile(const AppState& module) {
    return module.programFile(QString::fromLatin1(kDownloadFileName));
}

Status loadkvf(AppState& module, const QString& path, const std::function<void()>& showLogin) {
    removeDownload(module);
    // A prompt answered after the user picked a picture in the file list finds
    // no package to list.
    if (!module.kvf_mode() && !isPackageName(path.toStdString()))
        return succeeded();
    if (!module.kvf_mode())
        return listPackage(module, path);
    Fetch(module, showLogin)
        .run(readPackageRecordsNamed(toFsPath(path),
                                     module.main()->packageList().text().toStdString()));
    return succeeded();
}

} // namespace kelvaro
