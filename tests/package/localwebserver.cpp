/*
 * Implements a small web server for tests. takeConnections() collects a request up to its blank
 * line; answer() records it, looks up the response for its path and sends that after its delay:
 * whole, cut off, byte by byte through trickle() or repeated through pour(). Each connection gets
 * at most one response and is then closed. Sending is driven by timers and socket signals, so
 * nothing goes out unless the event loop runs, and whatever belongs to a connection is tied to its
 * socket.
 */
#include "localwebserver.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace kelvaro::testing {
namespace {

// Statuses without a phrase of their own get a filler, since HTTP clients go by the number.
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

// The name has to be passed in lower case, because only the name found in the request is lowered.
// Trimming also removes the carriage return that splitting at line feeds leaves behind. A missing
// header and an empty one both give an empty result.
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

// Works on a copy, as the other const functions here do, so calls can be chained and the response
// they start from can be used again.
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

CannedResponse CannedResponse::trickled(int msPerByte) const {
    auto response = *this;
    response.trickleMs = msPerByte;
    return response;
}

// The block must not be empty, or pour() would never come nearer to the limit. The length is left
// out because the body is longer than the one block stored.
CannedResponse CannedResponse::endless(QByteArray block, qint64 limit) {
    auto response = content(std::move(block)).withoutLength();
    response.endlessBytes = limit;
    return response;
}

CannedResponse CannedResponse::needingLogin(const QString& name, const QString& secret) const {
    auto response = *this;
    response.user = name;
    response.password = secret;
    return response;
}

CannedResponse CannedResponse::cutShort(qsizetype bytes) const {
    auto response = *this;
    response.cutAfter = bytes;
    return response;
}

CannedResponse CannedResponse::hangUp() {
    CannedResponse response;
    response.unanswered = true;
    return response;
}

// Needs the openssl program on the path. The files vanish with the temporary folder when the
// constructor returns, so certificate and key are read into memory. The address is given as a
// subjectAltName because clients check an IP address there, and "-nodes" leaves the key
// unencrypted so that it loads without a passphrase.
LocalCertificate::LocalCertificate() {
    QTemporaryDir dir;
    const auto keyFile = dir.filePath(QStringLiteral("key.pem"));
    const auto certificateFile = dir.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", keyFile, "-out", certificateFile});
    EXPECT_TRUE(openssl.waitForFinished(30000)) << "openssl could not be run";
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QFile certificateText(certificateFile);
    QFile keyText(keyFile);
    EXPECT_TRUE(certificateText.open(QIODevice::ReadOnly) && keyText.open(QIODevice::ReadOnly));
    certificate = QSslCertificate(certificateText.readAll());
    key = QSslKey(keyText.readAll(), QSsl::Ec);
    EXPECT_FALSE(certificate.isNull());
    EXPECT_FALSE(key.isNull());
}

// Changes the process-wide default configuration, which connections take up when they are created;
// make this object before the client connects.
TrustedCertificate::TrustedCertificate(const QSslCertificate& certificate) {
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

TrustedCertificate::~TrustedCertificate() {
    auto configuration = QSslConfiguration::defaultConfiguration();
    // Goes back to the system's list, not to the one found at construction, so when two of these
    // objects overlap, the first to go withdraws the trust of both.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates());
    QSslConfiguration::setDefaultConfiguration(configuration);
}

LocalWebServer::LocalWebServer() : server_(std::make_unique<QTcpServer>()) {
    connect(server_.get(), &QTcpServer::newConnection, this, &LocalWebServer::takeConnections);
    listen();
}

LocalWebServer::LocalWebServer(const LocalCertificate& tls) {
    auto server = std::make_unique<QSslServer>();
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(tls.certificate);
    configuration.setPrivateKey(tls.key);
    server->setSslConfiguration(configuration);
    // A TLS connection is handed over once its handshake is done.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &LocalWebServer::takeConnections);
    server_ = std::move(server);
    listen();
}

void LocalWebServer::listen() {
    // No port is named, so the system picks a free one, which port() and url() then report.
    // Several servers can therefore run at once.
    EXPECT_TRUE(server_->listen(QHostAddress::LocalHost));
}

void LocalWebServer::takeConnections() {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (auto* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request can arrive in pieces, so the bytes are kept on the socket until the blank
            // line ending the head has come. Whatever follows that line is dropped; request bodies
            // are not read.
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
}

QString LocalWebServer::url(const QString& path) const {
    const auto scheme = qobject_cast<const QSslServer*>(server_.get()) ? "https" : "http";
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1String(scheme)).arg(port()).arg(path);
}

void LocalWebServer::serve(const QByteArray& path, CannedResponse response) {
    // Serving a path again replaces its response. The path is matched exactly, with its leading
    // slash and any query.
    routes_[path] = std::move(response);
}

QByteArray LocalWebServer::basicAuthorization(const QString& user, const QString& password) {
    // User "u" with password "p" gives "Basic dTpw", the base64 form of "u:p".
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void LocalWebServer::answer(QTcpSocket* socket, const QByteArray& head) {
    // From "GET /a.png HTTP/1.1" this takes "/a.png". The request is recorded before a response is
    // chosen, so tests also see those that end in a 404, a 401 or a hang-up.
    const auto path = head.left(head.indexOf('\r')).split(' ').value(1);
    const auto authorization = headerValue(head, "authorization");
    requests.push_back({path, authorization});

    CannedResponse response;
    if (const auto found = routes_.find(path); found != routes_.end())
        response = found->second;
    else
        response = CannedResponse::page(404, "<html><body>Not Found</body></html>");
    if (response.unanswered) {
        socket->disconnectFromHost();
        return;
    }
    if (!response.user.isEmpty() || !response.password.isEmpty()) {
        // A wrong or missing login replaces the whole response, so its delay, trickling or cut do
        // not apply to the 401.
        if (authorization != basicAuthorization(response.user, response.password)) {
            response = CannedResponse::page(401, "<html><body>Login, please</body></html>");
            response.headers.append(
                {QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"pictures\"")});
        }
    }

    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                       reason(response.status) + "\r\nContent-Type: " + response.contentType +
                       "\r\nConnection: close\r\n";
    // The full length is announced even when the body will be cut: with 1000 bytes cut after 400,
    // the client is promised 1000 and can tell that the transfer broke off.
    if (response.sendLength)
        reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    reply += "\r\n";

    // The client may leave during the delay, and the socket then deletes itself; the QPointer
    // turns null and the answer is dropped. Reply and response are captured by value because the
    // locals are gone when the timer fires.
    QPointer<QTcpSocket> target = socket;
    QTimer::singleShot(response.delayMs, this, [this, target, reply, response] {
        if (!target)
            return;
        target->write(reply);
        // Trickling takes precedence over an endless body, and both over a cut, so a cut has no
        // effect on those two.
        if (response.trickleMs > 0)
            return trickle(target, response.body, response.trickleMs);
        if (response.endlessBytes > 0)
            return pour(target, response.body, response.endlessBytes);
        target->write(response.cutAfter < 0 ? response.body
                                            : response.body.left(response.cutAfter));
        target->disconnectFromHost();
    });
}

void LocalWebServer::trickle(QTcpSocket* socket, const QByteArray& body, int msPerByte) {
    // The timer is a child of the socket and stops with it if the client leaves. The connection
    // closes one tick after the last byte: three bytes at 10 ms go out at 10, 20 and 30 ms, and
    // the close follows at 40.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(msPerByte);
}

void LocalWebServer::pour(QTcpSocket* socket, const QByteArray& block, qint64 limit) {
    // Only a little is queued at a time, so that the server itself holds little.
    constexpr qint64 kQueued = 256 * 1024;
    auto sent = std::make_shared<qint64>(0);
    // Runs once directly and then whenever the socket reports bytes written, filling the queue
    // again. The count is shared because connecting copies the lambda. Whole blocks are sent, so
    // blocks of 1000 bytes with a limit of 2500 come to 3000.
    const auto more = [socket, block, limit, sent] {
        while (*sent < limit && socket->bytesToWrite() < kQueued &&
               socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(block);
            *sent += block.size();
        }
        if (*sent >= limit)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before being encoded.
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Lets the system assign a free port and gives it back at once, so a connection to it is refused
// as long as nobody else takes it meanwhile.
quint16 closedPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const auto port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace kelvaro::testing
