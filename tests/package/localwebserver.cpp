#include "localwebserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

QByteArray headerValue(const QByteArray& head, const QByteArray& name) {
    for (const auto& line : head.split('\n')) {
        const auto colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

CannedResponse CannedResponse::content(QByteArray body, QByteArray type) {
    CannedResponse response;
    response.body = std::move(body);
    response.contentType = std::move(type);
    return response;
}

CannedResponse CannedResponse::page(int status, QByteArray body) {
    auto response = content(std::move(body), "text/html");
    response.status = status;
    return response;
}

CannedResponse CannedResponse::redirect(const QByteArray& location) {
    auto response = page(302, {});
    response.headers.append(qMakePair(QByteArray("Location"), location));
    return response;
}

CannedResponse CannedResponse::delayed(int ms) const {
    auto response = *this;
    response.delayMs = ms;
    return response;
}

CannedResponse CannedResponse::withoutLength() const {
    auto response = *this;
    response.sendLength = false;
    return response;
}

CannedResponse CannedResponse::needingLogin(const QString& name, const QString& secret) const {
    auto response = *this;
    response.user = name;
    response.password = secret;
    return response;
}

LocalWebServer::LocalWebServer() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (auto* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                auto buffer = socket->property("buffer").toByteArray() + socket->readAll();
                const auto end = buffer.indexOf("\r\n\r\n");
                if (end < 0) {
                    socket->setProperty("buffer", buffer);
                    return;
                }
                socket->setProperty("buffer", QByteArray());
                answer(socket, buffer.left(end));
            });
        }
    });
}

QString LocalWebServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LocalWebServer::serve(const QByteArray& path, CannedResponse response) {
    routes_[path] = std::move(response);
}

QByteArray LocalWebServer::basicAuthorization(const QString& user, const QString& password) {
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void LocalWebServer::answer(QTcpSocket* socket, const QByteArray& head) {
    const auto path = head.left(head.indexOf('\r')).split(' ').value(1);
    const auto authorization = headerValue(head, "authorization");
    requests.push_back({path, authorization});

    CannedResponse response;
    if (const auto found = routes_.find(path); found != routes_.end())
        response = found->second;
    else
        response = CannedResponse::page(404, "<html><body>Not Found</body></html>");
    if (!response.user.isEmpty() || !response.password.isEmpty()) {
        if (authorization != basicAuthorization(response.user, response.password)) {
            response = CannedResponse::page(401, "<html><body>Login, please</body></html>");
            response.headers.append(
                {QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"pictures\"")});
        }
    }

    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                       reason(response.status) + "\r\nContent-Type: " + response.contentType +
                       "\r\nConnection: close\r\n";
    if (response.sendLength)
        reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    reply += "\r\n" + response.body;

    QPointer<QTcpSocket> target = socket;
    QTimer::singleShot(response.delayMs, this, [target, reply] {
        if (!target)
            return;
        target->write(reply);
        target->disconnectFromHost();
    });
}

quint16 closedPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const auto port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace kelvaro::testing
