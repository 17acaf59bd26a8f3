/*
 * Holds the rules a fetch is judged by, without touching the network itself. Redirect targets are
 * checked by address, content is counted against a cap as it is written, and the flags, status and
 * network error seen at the end are reduced to success or a single failure.
 */
#include "platform/fetchanswer.h"

#include "platform/failures.h"
#include "storage/failures.h"

#include <QFileDevice>

namespace kelvaro {
namespace {

bool isHttps(const QUrl& url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// A failed answer that never began: the server took the request, or seemed to,
// and closed or spoke no HTTP. Any other failure before an answer is a
// connection not made.
bool unanswered(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::TimeoutError ||
           error == QNetworkReply::ProtocolFailure;
}

} // namespace

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (isHttps(url) || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    // A missing port counts as the scheme's default, so https with no port and https with 443 are
    // the same origin.
    const auto port = [](const QUrl& url) { return url.port(isHttps(url) ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

bool redirectFollowed(const QUrl& current, const QUrl& next, const QUrl& address, bool withLogin) {
    // With a login, the target is compared with the address first asked for, not the current hop,
    // so a chain of redirects cannot drift away from it.
    return isWebAddress(next) && !(isHttps(current) && !isHttps(next)) &&
           (!withLogin || sameOrigin(next, address));
}

bool announcesTooMuch(const QVariant& contentLength, qint64 maxBytes) {
    // A missing header passes, which leaves the limit to ContentSink's own count.
    return contentLength.isValid() && contentLength.toLongLong() > maxBytes;
}

Status fetchVerdict(const FetchEnd& end) {
    // The first match wins. The fetch's own reasons for stopping come first, because a reply ended
    // early also carries a network error, which the later tests would report as a connection
    // failure.
    if (end.cancelled)
        return Failure(TransferFailure::cancelled, "The transfer was cancelled.");
    if (end.timedOut)
        return Failure(TransferFailure::timedOut, "The transfer timed out.");
    if (end.tooLarge)
        return Failure(TransferFailure::tooLarge,
                       "The content is larger than the program accepts.");
    if (end.writeFailed)
        return Failure(FileFailure::cannotWrite, "The download file cannot be written.");
    // A redirect left standing was not followed (Qt itself follows none to
    // another scheme): its target is not fetched.
    if (end.redirectRefused || end.error == QNetworkReply::InsecureRedirectError ||
        (end.httpStatus >= 300 && end.httpStatus < 400))
        return Failure(TransferFailure::unsafeAddress,
                       "The server redirected to an address not fetched.");
    // Must come before the next test, which would take 401 as an error page.
    if (end.httpStatus == 401)
        return Failure(TransferFailure::loginRefused, "The server wants a login it was not given.");
    if (end.httpStatus != 0 && (end.httpStatus < 200 || end.httpStatus >= 300))
        return Failure(PictureFailure::notAPicture, "The server answered with an error page.");
    if (end.error == QNetworkReply::NoError)
        return succeeded();
    // Here the status is 0 or from 200 to 299, so a nonzero one means the answer had begun.
    if (end.httpStatus != 0)
        return Failure(TransferFailure::connectionBroken,
                       "The connection broke off during the answer.");
    if (unanswered(end.error))
        return Failure(TransferFailure::noAnswer,
                       "The server closed the connection without an answer.");
    return Failure(TransferFailure::failed, "The server could not be reached.");
}

ContentSink::Took ContentSink::take(QByteArrayView block) {
    // Counted before writing, so the block that passes the cap is not written: with a cap of 100
    // and 90 written, 20 more are refused, while 10 more are kept.
    written_ += block.size();
    if (written_ > maxBytes_)
        return Took::tooLarge;
    if (out_.write(block.data(), block.size()) != block.size())
        return Took::writeFailed;
    return Took::kept;
}

bool ContentSink::restart() {
    written_ = 0;
    auto* file = qobject_cast<QFileDevice*>(&out_);
    // Resizing does not move the write position, so the seek is needed too.
    return out_.seek(0) && (!file || file->resize(0));
}

} // namespace kelvaro
