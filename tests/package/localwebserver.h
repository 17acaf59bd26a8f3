#pragma once
// A web server on 127.0.0.1 inside the test process, answering each path with a
// canned response, over plain HTTP or over TLS. It answers from the test's own
// event loop, while the test waits for the fetch to end.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

namespace kelvaro::testing {

struct CannedResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/octet-stream";
    QList<QPair<QByteArray, QByteArray>> headers;
    // The answer waits this long after the request has arrived.
    int delayMs = 0;
    // Without a Content-Length the body ends when the connection closes.
    bool sendLength = true;
    // When set, the body goes out one byte per this many milliseconds.
    int trickleMs = 0;
    // When set, the body (without a length) is sent again and again, as fast as
    // the client takes it, until this many bytes have gone or the client left.
    qint64 endlessBytes = 0;
    // When set (not negative), only this many bytes of the body go out before the
    // connection closes, though the whole body's length is announced.
    qsizetype cutAfter = -1;
    // When set, the connection closes on the request without any answer.
    bool unanswered = false;
    // When set, a request without exactly this login gets a 401 challenge.
    QString user;
    QString password;

    // A 200 answer with the content.
    static CannedResponse content(QByteArray body, QByteArray type = "image/png");
    // An HTML page with the status.
    static CannedResponse page(int status, QByteArray body);
    // A 302 to the location.
    static CannedResponse redirect(const QByteArray& location);
    CannedResponse delayed(int ms) const;
    CannedResponse withoutLength() const;
    CannedResponse trickled(int msPerByte) const;
    // An endless body of `block` repeated, bounded by `limit` bytes all told.
    static CannedResponse endless(QByteArray block, qint64 limit);
    CannedResponse needingLogin(const QString& user, const QString& password) const;
    // The connection breaks off after `bytes` of the body.
    CannedResponse cutShort(qsizetype bytes) const;
    // A server that takes the request and closes the connection.
    static CannedResponse hangUp();
};

struct SeenRequest {
    QByteArray path;
    QByteArray authorization; // empty when the request had none
};

// A self-signed certificate for 127.0.0.1 and its key, made with openssl for
// this test run only.
struct LocalCertificate {
    LocalCertificate();
    QSslCertificate certificate;
    QSslKey key;
};

// While it lives, the process's TLS connections trust the certificate.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const QSslCertificate& certificate);
    ~TrustedCertificate();
    TrustedCertificate(const TrustedCertificate&) = delete;
    TrustedCertificate& operator=(const TrustedCertificate&) = delete;
};

class LocalWebServer : public QObject {
public:
    LocalWebServer();
    // Speaks HTTPS with the certificate.
    explicit LocalWebServer(const LocalCertificate& tls);

    quint16 port() const { return server_->serverPort(); }
    // "http://127.0.0.1:<port>" (or https) followed by `path`.
    QString url(const QString& path) const;
    void serve(const QByteArray& path, CannedResponse response);

    std::vector<SeenRequest> requests;
    // The Authorization header the login of a response expects.
    static QByteArray basicAuthorization(const QString& user, const QString& password);

private:
    void listen();
    void takeConnections();
    void answer(class QTcpSocket* socket, const QByteArray& head);
    void trickle(QTcpSocket* socket, const QByteArray& body, int msPerByte);
    void pour(QTcpSocket* socket, const QByteArray& block, qint64 limit);

    std::unique_ptr<QTcpServer> server_;
    std::map<QByteArray, CannedResponse> routes_;
};

// A PNG picture of one colour, as the server's pictures.
QByteArray png(int width, int height);

// A port on 127.0.0.1 nobody listens on.
quint16 closedPort();

} // namespace kelvaro::testing
