#include "platform/transfer.h"

#include "platform/fetchanswer.h"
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
    if (!isWebAddress(address))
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
    ContentSink content(out, limits.maxBytes);
    qint64 received = 0;     // all bytes so far, for the rate
    qint64 receivedMark = 0; // `received` when the rate window began
    FetchEnd end;
    bool& timedOut = end.timedOut;
    bool& tooLarge = end.tooLarge;
    bool& writeFailed = end.writeFailed;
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
            switch (content.take(block)) {
            case ContentSink::Took::tooLarge:
                stop(tooLarge);
                break;
            case ContentSink::Took::writeFailed:
                stop(writeFailed);
                break;
            case ContentSink::Took::kept:
                break;
            }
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
        if (!redirectFollowed(current, next, address, withLogin)) {
            stop(end.redirectRefused);
            return;
        }
        current = next;
        if (!content.restart())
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
        if (announcesTooMuch(reply->header(QNetworkRequest::ContentLengthHeader), limits.maxBytes))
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

    end.cancelled = cancelled_;
    end.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    end.error = reply->error();
    if (auto verdict = fetchVerdict(end); !verdict)
        return verdict;
    drain();
    if (tooLarge)
        return failed(failure::tooLarge, "The content is larger than the program accepts.");
    if (writeFailed || !out.commit())
        return failed(failure::cannotWrite, "The download file cannot be written.");
    return succeeded();
}

} // namespace kelvaro
