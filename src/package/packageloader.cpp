#include "package/packageloader.h"

#include "core/browserules.h"
#include "core/passwordhash.h"
#include "package/packagerecord.h"
#include "package/packageview.h"
#include "platform/busycursor.h"
#include "platform/failures.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/pictureloader.h"
#include "platform/picturereadahead.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/mainwindow.h"
#include "ui/picturefailure.h"
#include "ui/pictureroom.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QUrl>

namespace kelvaro {
namespace {

void showCaption(MainWindow& window, const QString& text) {
    window.infoLabel().setCaption(text);
    window.infoLabel().refresh();
}

void removeDownload(const AppState& state) {
    QFile::remove(downloadFile(state));
}

// While a fetch runs, Esc in any window of the program cancels it.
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

Status listPackage(AppState& state, const QString& path) {
    const auto listed = readPackageNames(toFsPath(path));
    auto& window = *state.mainWindow();
    // A name Qt could not read from the folder finds no file: the label says why.
    if (!listed && path.contains(QChar::ReplacementCharacter)) {
        showCaption(window, QString::fromStdString(listed.failure().message));
        return succeeded();
    }
    if (!listed)
        return listed.failure();
    QStringList entries;
    entries.reserve(qsizetype(listed->names.size()));
    for (const auto& name : listed->names)
        entries.append(QString::fromStdString(name));
    showCaption(window, listingNote(*listed));
    window.packageList().clearItems();
    if (!entries.isEmpty()) {
        window.packageList().setItems(std::move(entries));
        window.showPackageList(true);
    }
    state.setPackageOpen(true);
    return succeeded();
}

} // namespace

// A fetch under way: the job, the hourglass over the program, and Esc ready to
// cancel it.
class PackageLoader::RunningFetch {
public:
    RunningFetch(Transfer& transfer, std::unique_ptr<TransferJob> job)
        : job_(std::move(job)), escape_(transfer) {}
    TransferJob& job() { return *job_; }

private:
    std::unique_ptr<TransferJob> job_;
    BusyCursor busy_;
    EscapeCancels escape_;
};

PackageLoader::PackageLoader(AppState& state) : state_(state), mainWindow_(*state.mainWindow()) {
    connect(&decoding_, &QFutureWatcher<Outcome<QImage>>::finished, this,
            &PackageLoader::showDecoded);
}

PackageLoader::~PackageLoader() {
    decoding_.future().cancel();
    decoding_.waitForFinished();
}

void PackageLoader::dropFetch() {
    running_.reset();
    decoding_.future().cancel();
    decodingBusy_.reset();
}

Status PackageLoader::load(const QString& path) {
    dropFetch();
    removeDownload(state_);
    // A prompt answered after the user picked a picture in the file list finds
    // no package to list.
    if (!state_.packageOpen() && !isPackageName(path.toStdString()))
        return succeeded();
    if (!state_.packageOpen())
        return listPackage(state_, path);
    fetch(readPackageRecordsNamed(toFsPath(path), mainWindow_.packageList().text().toStdString()));
    return succeeded();
}

std::optional<PackageRecord> PackageLoader::chooseRecord(const std::vector<std::string>& records) {
    if (mainWindow_.packageList().listIndex() < 0)
        return std::nullopt;
    const auto selected = mainWindow_.packageList().text().toStdString();
    std::optional<PackageRecord> chosen;
    // Every record of the name is taken in turn, so the last one is fetched, each
    // passing the gates first.
    for (const auto& raw : records) {
        const auto name = decodeImageName(raw);
        if (!name) {
            report(name.failure());
            return std::nullopt;
        }
        if (*name != selected)
            continue;
        auto record = decodePackageRecord(raw);
        if (!record) {
            report(record.failure());
            return std::nullopt;
        }
        state_.setPackageAllowSave(record->allowSave);
        // A password of blanks only is no password, as for the options; one set
        // by another copy of the program since guards as well.
        if (record->mature && !state_.matureAllowed())
            state_.reloadOptions();
        if (record->mature && isPasswordSet(state_.options().password) && !state_.matureAllowed()) {
            state_.requestPasswordPrompt();
            return std::nullopt;
        }
        if (record->loginRequired && !state_.package().login) {
            emit loginNeeded();
            return std::nullopt;
        }
        chosen = std::move(record).value();
    }
    return chosen;
}

void PackageLoader::fetch(const Outcome<std::vector<std::string>>& records) {
    wanted_ = {};
    // A package that cannot be read fetches nothing.
    if (!records)
        return report(records.failure());
    const auto record = chooseRecord(*records);
    if (!record)
        return;
    wanted_.pick = state_.current().pick();
    wanted_.allowSave = record->allowSave;
    wanted_.storedAddress = QString::fromStdString(record->imageUrl);
    wanted_.description = QString::fromStdString(record->description);
    const auto home = QString::fromStdString(record->homeUrl);
    state_.setPackageSource(home, imageExtension(wanted_.storedAddress));
    mainWindow_.infoLabel().setToolTip(QStringLiteral("Click here to visit ") + home +
                                       QLatin1Char('.'));
    showCaption(mainWindow_, QStringLiteral("getting file..."));
    startTransfer();
}

void PackageLoader::startTransfer() {
    // The login travels as the address's user information and is never shown.
    const auto address = fetchAddress(wanted_.storedAddress, state_.package().login);
    if (!address)
        return report(TransferFailure::unsafeAddress);
    auto* transfer = state_.platform().transfer.get();
    if (!transfer)
        return report(TransferFailure::failed);
    const auto& intervals = state_.platform().intervals;
    TransferLimits limits;
    limits.timeoutMs = intervals.transferTimeoutMs;
    limits.deadlineMs = intervals.transferDeadlineMs;
    limits.rateWindowMs = intervals.transferRateWindowMs;
    running_ = std::make_unique<RunningFetch>(
        *transfer, transfer->fetch(*address, downloadFile(state_), limits));
    connect(&running_->job(), &TransferJob::finished, this, &PackageLoader::showFetched);
    connect(&running_->job(), &TransferJob::failed, this,
            [this](const Failure& failure) { fetchFailed(failure); });
}

bool PackageLoader::stillWanted() const {
    return state_.current().pick() == wanted_.pick;
}

void PackageLoader::showFetched() {
    running_.reset();
    // The user picked something else while this fetch ran: what is on screen
    // now is theirs, and this picture is not wanted any more.
    if (!stillWanted()) {
        removeDownload(state_);
        return;
    }
    showCaption(mainWindow_, QStringLiteral("reading file..."));
    showCaption(mainWindow_, QStringLiteral("loading file..."));
    const auto path = downloadFile(state_);
    if (const auto whole = declaredPictureSize(path))
        makeRoomFor(state_, *whole);
    decodingBusy_.emplace();
    decoding_.setFuture(loadPictureLater(path));
}

void PackageLoader::showDecoded() {
    decodingBusy_.reset();
    const auto future = decoding_.future();
    // Dropped, or overtaken by another pick: the next fetch owns the download file.
    if (future.isCanceled() || future.resultCount() == 0 || !stillWanted())
        return;
    auto picture = future.result();
    if (!picture) {
        // What came is not the picture: nothing of it is left to be saved.
        removeDownload(state_);
        // A picture that came whole but cannot be decoded did not time out, as
        // the loader's number would say.
        if (picture.failure().is(PictureFailure::loaderFailed))
            return showCaption(mainWindow_, QStringLiteral("This image cannot be viewed."));
        return report(picture.failure());
    }
    const bool partRead = isPartRead(*picture);
    const auto reduced = reducedFrom(*picture);
    state_.current().show(QPixmap::fromImage(std::move(picture).value()), partRead, reduced);
    const auto note = shownPictureNote(state_.current());
    showCaption(mainWindow_, note.isEmpty() ? wanted_.description : note);
    if (!wanted_.allowSave)
        removeDownload(state_);
}

void PackageLoader::fetchFailed(const Failure& failure) {
    running_.reset();
    if (stillWanted())
        report(failure);
}

void PackageLoader::report(const Failure& failure) {
    const bool refused =
        failure.is(PictureFailure::notAPicture) || failure.is(TransferFailure::loginRefused);
    if (refused || failure.is(TransferFailure::unsafeAddress) ||
        failure.is(TransferFailure::tooLarge)) {
        const bool loginFailure = refused && state_.package().login.has_value();
        showCaption(mainWindow_,
                    loginFailure
                        ? QStringLiteral("this image could not be retrieved. Possibly login "
                                         "failure.  Click another image and click back on "
                                         "the .KVF to try again.")
                        : QStringLiteral("this image could not be retrieved."));
        mainWindow_.infoLabel().setToolTip(wanted_.storedAddress);
        // A refused login is not sent again: the next picture behind the login
        // asks for a new one.
        if (failure.is(TransferFailure::loginRefused))
            state_.forgetPackageLogin();
    } else if (failure.is(TransferFailure::failed)) {
        showCaption(mainWindow_, QStringLiteral("Could not connect to %1.").arg(host()));
    } else if (failure.is(TransferFailure::connectionBroken)) {
        showCaption(mainWindow_,
                    QStringLiteral("The connection to %1 broke off; try again.").arg(host()));
    } else if (failure.is(TransferFailure::noAnswer)) {
        showCaption(mainWindow_, QStringLiteral("%1 did not answer.").arg(host()));
    } else if (failure.is(TransferFailure::busy)) {
        showCaption(mainWindow_, QStringLiteral("still getting last request..."));
    } else if (failure.is(TransferFailure::timedOut)) {
        showCaption(mainWindow_,
                    QStringLiteral("downloading of image timed out.  Please try again."));
    } else if (failure.is(PictureFailure::pictureTooLarge)) {
        showCaption(mainWindow_, QStringLiteral("The picture is too large to show."));
    } else if (failure.is(TransferFailure::cancelled)) {
        showCaption(mainWindow_, QStringLiteral("downloading of image cancelled."));
    } else {
        state_.platform().messages->show(&mainWindow_,
                                         QStringLiteral("error %1 in loadkvf").arg(failure.number));
    }
}

QString PackageLoader::host() const {
    return QUrl(wanted_.storedAddress).host();
}

QString downloadFile(const AppState& state) {
    return state.downloadFile();
}

} // namespace kelvaro
