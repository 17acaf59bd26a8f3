#include "platform/transfer.h"

#include "storage/failures.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>

namespace kelvaro {
namespace {

constexpr int kMaxRedirects = 10;
// The block the content is read and written in.
constexpr qint64 kBlockBytes = 64 * 1024;

bool isHttps(const QUrl& url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isWeb(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (isHttps(url) || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto port = [](const QUrl& url) { return url.port(isHttps(url) ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

Failure failed(int number, const char* text) {
    return Failure{number, text};
}

} // namespace

void NetworkTransfer::cancel() {
    if (!running_)
        return;
    cancelled_ = true;
    running_->abort();
}

Status NetworkTransfer::fetch(const QUrl& address, const QString& file,
                              const TransferLimits& limits) {
    if (busy_)
        return failed(failure::transferBusy, "An earlier transfer is still running.");
    if (!isWeb(address))
        return failed(failure::unsafeAddress, "Only http and https addresses are fetched.");
    busy_ = true;
    cancelled_ = false;
    const auto release = qScopeGuard([this] {
        busy_ = false;
        running_ = nullptr;
    });

    // The content goes to a temporary file beside `file` and takes its place
    // only when complete.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return failed(failure::cannotWrite, "The download file cannot be written.");

    const bool withLogin = !address.userInfo().isEmpty();
    // Declared before the manager, which deletes the reply: its last signals
    // still find them alive.
    QUrl current = address;
    qint64 written = 0;
    qint64 received = 0;     // all bytes so far, for the rate
    qint64 receivedMark = 0; // `received` when the rate window began
    bool timedOut = false;
    bool tooLarge = false;
    bool writeFailed = false;
    bool redirectRefused = false;
    bool loginAnswered = false;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(limits.timeoutMs);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(limits.deadlineMs);
    QTimer rate;
    rate.setInterval(limits.rateWindowMs);

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager.get(request);
    // The reply holds no more than this much unread: the rest waits in the
    // connection until the block before it is on disk.
    reply->setReadBufferSize(kBlockBytes);
    running_ = reply;

    const auto stop = [reply](bool& why) {
        why = true;
        reply->abort();
    };
    const auto drain = [&] {
        QByteArray block;
        while (!tooLarge && !writeFailed && reply->bytesAvailable() > 0) {
            block = reply->read(kBlockBytes);
            received += block.size();
            written += block.size();
            if (written > limits.maxBytes)
                stop(tooLarge);
            else if (out.write(block) != block.size())
                stop(writeFailed);
        }
    };
    // The login is answered only to the address's own origin, and only once: a
    // second challenge means the site refused it.
    QObject::connect(&manager, &QNetworkAccessManager::authenticationRequired,
                     [&](QNetworkReply*, QAuthenticator* authenticator) {
                         if (!withLogin || loginAnswered || !sameOrigin(current, address))
                             return;
                         loginAnswered = true;
                         authenticator->setUser(address.userName(QUrl::FullyDecoded));
                         authenticator->setPassword(address.password(QUrl::FullyDecoded));
                     });
    QObject::connect(reply, &QNetworkReply::redirected, [&](const QUrl& target) {
        const QUrl next = current.resolved(target);
        const bool allowed = isWeb(next) && !(isHttps(current) && !isHttps(next)) &&
                             (!withLogin || sameOrigin(next, address));
        if (!allowed) {
            stop(redirectRefused);
            return;
        }
        current = next;
        written = 0;
        if (!out.seek(0) || !out.resize(0))
            stop(writeFailed);
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        idle.start();
        // The rate counts from the answer on: waiting for it is the idle
        // time-out's and the deadline's business.
        if (!rate.isActive()) {
            receivedMark = received;
            rate.start();
        }
        const auto length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes)
            stop(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        idle.start();
        drain();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, [&] { idle.start(); });
    QObject::connect(&idle, &QTimer::timeout, [&] { stop(timedOut); });
    QObject::connect(&deadline, &QTimer::timeout, [&] { stop(timedOut); });
    QObject::connect(&rate, &QTimer::timeout, [&] {
        const qint64 least = limits.minBytesPerSecond * limits.rateWindowMs / 1000;
        if (received - receivedMark < least)
            stop(timedOut);
        receivedMark = received;
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    idle.start();
    deadline.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    deadline.stop();
    rate.stop();
    if (!reply->isFinished()) {
        // The loop was ended from outside: the program is closing.
        reply->abort();
        return failed(failure::transferFailed, "The transfer was cancelled.");
    }

    if (cancelled_)
        return failed(failure::transferCancelled, "The transfer was cancelled.");
    if (timedOut)
        return failed(failure::loaderFailed, "The transfer timed out.");
    if (tooLarge)
        return failed(failure::tooLarge, "The content is larger than the program accepts.");
    if (writeFailed)
        return failed(failure::cannotWrite, "The download file cannot be written.");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect left standing was not followed (Qt itself follows none to
    // another scheme): its target is not fetched.
    if (redirectRefused || reply->error() == QNetworkReply::InsecureRedirectError ||
        (status >= 300 && status < 400))
        return failed(failure::unsafeAddress, "The server redirected to an address not fetched.");
    if (status != 0 && (status < 200 || status >= 300))
        return failed(failure::notAPicture, "The server answered with an error page.");
    if (reply->error() != QNetworkReply::NoError)
        return failed(failure::transferFailed, "The server could not be reached.");
    drain();
    if (tooLarge)
        return failed(failure::tooLarge, "The content is larger than the program accepts.");
    if (writeFailed || !out.commit())
        return failed(failure::cannotWrite, "The download file cannot be written.");
    return succeeded();
}

} // namespace kelvaro
