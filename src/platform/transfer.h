#pragma once
// Fetching a package picture from the web: the whole content of an http or https
// address, streamed in small blocks into a file, or a numbered failure. The call
// waits in a nested event loop, so the windows keep handling events (and may call
// again: a second fetch while one runs is refused at once as busy, and `cancel`
// ends the running one).
//
// Failures:
//   transferBusy (35764)   an earlier fetch is still running
//   loaderFailed (50003)   timed out: no data for the idle time-out, the whole
//                          fetch past its deadline, or data slower than the
//                          minimum rate
//   transferCancelled (10011) cancelled by `cancel`
//   cannotWrite (10002)    the file cannot be written
//   notAPicture (481)      the server answered with an error status (4xx/5xx):
//                          what came back is an error page, not the content asked for
//   unsafeAddress (10009)  not an http or https address, or a redirect not
//                          followed: https to http, another scheme, leaving the
//                          address's origin while it carries a login
//   tooLarge (10010)       the content is larger than the cap; it is cut off
//   transferFailed (10008) no answer: refused connection, unknown host, broken
//                          connection, failed encryption
// A failure's message never holds the address, which may carry a login.

#include "storage/outcome.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;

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

class Transfer {
public:
    virtual ~Transfer() = default;
    // Fetches `address` into `file`, which is replaced only once the whole
    // content has come; after a failure `file` is untouched. The user
    // information of `address`, when it has one, is the login: it is answered to
    // the address's own origin only, and redirects must stay there.
    virtual Status fetch(const QUrl& address, const QString& file,
                         const TransferLimits& limits) = 0;
    virtual bool busy() const = 0;
    // Ends the running fetch, if any, with transferCancelled.
    virtual void cancel() = 0;
};

// The real transfer over QNetworkAccessManager. Every fetch starts afresh: no
// login, cookie or connection is kept from one fetch to the next.
class NetworkTransfer final : public Transfer {
public:
    Status fetch(const QUrl& address, const QString& file, const TransferLimits& limits) override;
    bool busy() const override { return busy_; }
    void cancel() override;

private:
    bool busy_ = false;
    bool cancelled_ = false;
    QPointer<QNetworkReply> running_;
};

} // namespace kelvaro
