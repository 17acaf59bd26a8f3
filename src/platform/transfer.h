#pragma once
// Fetching a package picture from the web: the whole content of an http or https
// address as bytes, or a numbered failure. The call waits in a nested event loop,
// so the windows keep handling events (and may call again: a second fetch while
// one runs is refused at once as busy).
//
// Failures:
//   transferBusy (35764)   an earlier fetch is still running
//   loaderFailed (50003)   no data arrived for the time-out: timed out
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

#include <QByteArray>
#include <QUrl>

namespace kelvaro {

// Far more than any picture a package lists.
inline constexpr qint64 kTransferMaxBytes = qint64(256) * 1024 * 1024;

struct TransferLimits {
    int timeoutMs = 60000; // how long the transfer may go without any data
    qint64 maxBytes = kTransferMaxBytes;
};

class Transfer {
public:
    virtual ~Transfer() = default;
    // The user information of `address`, when it has one, is the login: it is
    // answered to the address's own origin only, and redirects must stay there.
    virtual Outcome<QByteArray> fetch(const QUrl& address, const TransferLimits& limits) = 0;
    virtual bool busy() const = 0;
};

// The real transfer over QNetworkAccessManager. Every fetch starts afresh: no
// login, cookie or connection is kept from one fetch to the next.
class NetworkTransfer final : public Transfer {
public:
    Outcome<QByteArray> fetch(const QUrl& address, const TransferLimits& limits) override;
    bool busy() const override { return busy_; }

private:
    bool busy_ = false;
};

} // namespace kelvaro
