#pragma once
// A web server on 127.0.0.1 inside the test process, answering each path with a
// canned response. The fetch waits in a nested event loop, so this server
// answers while the code under test waits for it.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <map>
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
    CannedResponse needingLogin(const QString& user, const QString& password) const;
};

struct SeenRequest {
    QByteArray path;
    QByteArray authorization; // empty when the request had none
};

class LocalWebServer : public QObject {
public:
    LocalWebServer();

    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString& path) const;
    void serve(const QByteArray& path, CannedResponse response);

    std::vector<SeenRequest> requests;
    // The Authorization header the login of a response expects.
    static QByteArray basicAuthorization(const QString& user, const QString& password);

private:
    void answer(class QTcpSocket* socket, const QByteArray& head);

    QTcpServer server_;
    std::map<QByteArray, CannedResponse> routes_;
};

// A port on 127.0.0.1 nobody listens on.
quint16 closedPort();

} // namespace kelvaro::testing
