#pragma once
// How a fetch judges the server's answer, apart from the network: the content
// written block by block under the cap, which redirects are followed, and the
// result a finished answer comes to. Pure, so that any answer can be tried on it
// (the fetch fuzz target) without a server.

#include "storage/outcome.h"

#include <QByteArrayView>
#include <QNetworkReply>
#include <QUrl>
#include <QVariant>

class QIODevice;

namespace kelvaro {

// What was seen of the answer when the reply finished.
struct FetchEnd {
    bool cancelled = false;
    bool timedOut = false;
    bool tooLarge = false;
    bool writeFailed = false;
    bool redirectRefused = false;
    int httpStatus = 0; // 0: none (not http)
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// The failure the answer ends in, or success when its content is to be kept.
Status fetchVerdict(const FetchEnd& end);

// Whether the fetch of `address`, now at `current`, follows a redirect to `next`:
// only to http or https, never from https to http, and with a login never away
// from the address's own origin.
bool redirectFollowed(const QUrl& current, const QUrl& next, const QUrl& address, bool withLogin);
bool isWebAddress(const QUrl& url);
bool sameOrigin(const QUrl& a, const QUrl& b);

// Whether a Content-Length header's value announces more than `maxBytes`.
bool announcesTooMuch(const QVariant& contentLength, qint64 maxBytes);

// The content on its way to the file: every block is written at once, up to
// `maxBytes` in all.
class ContentSink {
public:
    enum class Took { kept, tooLarge, writeFailed };

    ContentSink(QIODevice& out, qint64 maxBytes) : out_(out), maxBytes_(maxBytes) {}
    Took take(QByteArrayView block);
    // A redirect: the content starts again from nothing. False when the file
    // cannot be emptied.
    bool restart();
    qint64 written() const { return written_; }

private:
    QIODevice& out_;
    qint64 maxBytes_;
    qint64 written_ = 0;
};

} // namespace kelvaro
