#pragma once
// Fetching a package picture from the web: the whole content of an http or https
// address, streamed in small blocks into a file, or a numbered failure. A fetch
// is a job: starting it returns at once, and the job ends later with `finished`
// or `failed` while the windows go on handling events. One job runs at a time: a
// second one started meanwhile fails as busy without fetching; `cancel` ends the
// running one.
//
// Failures:
//   transferBusy (35764)   an earlier fetch is still running
//   loaderFailed (50003)   timed out: no data for the idle time-out, the whole
//                          fetch past its deadline, or data slower than the
//                          minimum rate
//   transferCancelled (10011) cancelled by `cancel`
//   cannotWrite (10002)    the file cannot be written
//   loginRefused (10015)   the server answered 401: it wants a login, and
//                          refused the one sent, if any
//   notAPicture (481)      the server answered with another error status (4xx/5xx):
//                          what came back is an error page, not the content asked for
//   unsafeAddress (10009)  not an http or https address, or a redirect not
//                          followed: https to http, another scheme, leaving the
//                          address's origin while it carries a login
//   tooLarge (10010)       the content is larger than the cap; it is cut off
//   transferFailed (10008) no connection: refused, unknown host, failed encryption
//   noAnswer (10014)       the server closed the connection without an answer
//   connectionBroken (10013) the connection broke off during the answer
// A failure's message never holds the address, which may carry a login.

#include "storage/outcome.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

namespace kelvaro {

// Far more than any picture a package lists.
inline constexpr qint64 kTransferMaxBytes = qint64(256) * 1024 * 1024;

struct TransferLimits {
    int timeoutMs = 60000;   // how long the transfer may go without any data
    int deadlineMs = 120000; // how long the whole transfer may take
    // Each window of this length must bring at least minBytesPerSecond on
    // average, so that a server trickling bytes cannot hold the fetch.
    int rateWindowMs = 15000;
    qint64 minBytesPerSecond = 1024;
    qint64 maxBytes = kTransferMaxBytes;
};

// One fetch. It ends once, with `finished` (the file now holds the whole
// content) or `failed` (the file is untouched), always from the event loop,
// never from within the call that started it. Destroying the job ends its
// fetch at once without either signal, the file untouched; a handler of either
// signal may destroy it.
class TransferJob : public QObject {
    Q_OBJECT
signals:
    void finished();
    void failed(const kelvaro::Failure& failure);

protected:
    TransferJob() = default;
};

class Transfer {
public:
    virtual ~Transfer() = default;
    // Starts fetching `address` into `file` and returns at once. The file is
    // replaced only once the whole content has come. The user information of
    // `address`, when it has one, is the login: it is answered to the address's
    // own origin only, and redirects must stay there.
    virtual std::unique_ptr<TransferJob> fetch(const QUrl& address, const QString& file,
                                               const TransferLimits& limits) = 0;
    // A job of this transfer is running.
    virtual bool busy() const = 0;
    // Ends the running job, if any, with transferCancelled.
    virtual void cancel() = 0;
};

class NetworkFetch;

// The real transfer over QNetworkAccessManager. Every fetch starts afresh: no
// login, cookie or connection is kept from one fetch to the next.
class NetworkTransfer final : public Transfer {
public:
    std::unique_ptr<TransferJob> fetch(const QUrl& address, const QString& file,
                                       const TransferLimits& limits) override;
    bool busy() const override;
    void cancel() override;

private:
    QPointer<NetworkFetch> running_;
};

} // namespace kelvaro
