#include "platform/transfer.h"

#include "storage/failures.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>

namespace kelvaro {
namespace {

constexpr int kMaxRedirects = 10;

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

Outcome<QByteArray> NetworkTransfer::fetch(const QUrl& address, const TransferLimits& limits) {
    if (busy_)
        return failed(failure::transferBusy, "An earlier transfer is still running.");
    if (!isWeb(address))
        return failed(failure::unsafeAddress, "Only http and https addresses are fetched.");
    busy_ = true;
    const auto release = qScopeGuard([this] { busy_ = false; });

    const bool withLogin = !address.userInfo().isEmpty();
    // Declared before the manager, which deletes the reply: its last signals
    // still find them alive.
    QByteArray content;
    QUrl current = address;
    bool timedOut = false;
    bool tooLarge = false;
    bool redirectRefused = false;
    bool loginAnswered = false;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(limits.timeoutMs);

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager.get(request);

    const auto stop = [reply](bool& why) {
        why = true;
        reply->abort();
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
        content.clear();
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        idle.start();
        const auto length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes)
            stop(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        idle.start();
        content += reply->readAll();
        if (content.size() > limits.maxBytes)
            stop(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, [&] { idle.start(); });
    QObject::connect(&idle, &QTimer::timeout, [&] { stop(timedOut); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    idle.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    if (!reply->isFinished()) {
        // The loop was ended from outside: the program is closing.
        reply->abort();
        return failed(failure::transferFailed, "The transfer was cancelled.");
    }

    if (timedOut)
        return failed(failure::loaderFailed, "The transfer timed out.");
    if (tooLarge)
        return failed(failure::tooLarge, "The content is larger than the program accepts.");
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
    content += reply->readAll();
    if (content.size() > limits.maxBytes)
        return failed(failure::tooLarge, "The content is larger than the program accepts.");
    return content;
}

} // namespace kelvaro
