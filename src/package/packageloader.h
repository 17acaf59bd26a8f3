#pragma once
// The package procedure, in two modes. Listing mode (the package mode off)
// fills the package list with the names of the package's pictures; fetch mode
// fetches the picture selected there, after the password and login gates, into
// the download file, and shows it with its description once it has come.

#include "platform/busycursor.h"
#include "storage/outcome.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro {

class AppState;
class MainWindow;
struct PackageRecord;

// The download file beside the program.
QString downloadFile(const AppState& state);

class PackageLoader : public QObject {
    Q_OBJECT
public:
    explicit PackageLoader(AppState& state);
    ~PackageLoader() override;

    // Lists the package at `path` or, in fetch mode, starts fetching its selected
    // picture and returns at once; a fetch still running is dropped first.
    // Listing mode gives back a failure to read the package; fetch mode reports
    // every failure itself (info label or message) and succeeds.
    Status load(const QString& path);
    // Drops the running fetch, if any: its picture is not wanted any more.
    void dropFetch();

signals:
    // The picture to fetch sits behind a secured site and no login was given.
    void loginNeeded();

private:
    class RunningFetch;
    // What a fetch shows once its picture has come.
    struct Wanted {
        unsigned pick = 0; // the pick it was started for
        bool allowSave = false;
        QString storedAddress; // as the package holds it, without a login
        QString description;
    };

    void fetch(const Outcome<std::vector<std::string>>& records);
    // Gives the record to fetch, or nothing when a gate took over, nothing is
    // selected, or the package is damaged (reported).
    std::optional<PackageRecord> chooseRecord(const std::vector<std::string>& records);
    void startTransfer();
    void showFetched();
    void showDecoded();
    void fetchFailed(const Failure& failure);
    // The user picked nothing else since the fetch started.
    bool stillWanted() const;
    void report(const Failure& failure);
    // The web server of the picture wanted, as its failures name it.
    QString host() const;

    AppState& state_;
    MainWindow& mainWindow_;
    Wanted wanted_;
    std::unique_ptr<RunningFetch> running_;
    // The fetched picture, decoded on a worker: a large one takes seconds.
    QFutureWatcher<Outcome<QImage>> decoding_;
    std::optional<BusyCursor> decodingBusy_;
};

} // namespace kelvaro
