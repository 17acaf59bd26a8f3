#include "platform/transfer.h"

#include "platform/failures.h"
#include "platform/fetchanswer.h"
#include "storage/failures.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace kelvaro {
namespace {

constexpr int kMaxRedirects = 10;
// The block the content is read and written in.
constexpr qint64 kBlockBytes = 64 * 1024;
// A full reply buffer is read at once, less once it has waited a while. A fetch
// costing the program more CPU time than a server sending in blocks would (one
// sending in tiny pieces) is read only once a second: while the reply's buffer
// stays full the connection is not read, the system gathers the pieces
// meanwhile, and they come in blocks again.
constexpr int kGatherMs = 100;
constexpr int kCostlyGatherMs = 1000;
// Qt's network thread reads the connection, piece by piece as they come, until
// the reply's buffer is full, and only then hears of anything else (a smaller
// buffer asked for included). So the buffer starts small enough for that to be
// cheap, and grows to a block while the server fills it; once the fetch is
// costly it starts again from the least, and follows what the system gathers in
// a second.
constexpr qint64 kStartBuffer = 16 * 1024;
constexpr qint64 kLeastCostlyBuffer = 1024;
constexpr double kBytesPerCpuSecond = 4e6;
constexpr double kCpuSecondsAllowed = 0.02;

} // namespace

// A fetch over its own network access manager. The content goes to a temporary
// file beside the target and takes its place only when complete.
class NetworkFetch final : public TransferJob {
public:
    // A fetch refused before it starts: it fails with `refusal`.
    explicit NetworkFetch(const Failure& refusal);
    NetworkFetch(const QUrl& address, const QString& file, const TransferLimits& limits);
    ~NetworkFetch() override;

    bool running() const { return running_; }
    void cancel();

private:
    void start();
    // Ends the reply for the reason `why` names.
    void stop(bool& why);
    void gather();
    void drain();
    void resizeBuffer();
    void answerLogin(QAuthenticator* authenticator);
    void followRedirect(const QUrl& target);
    void takeAnswerHead();
    void checkRate();
    void onReplyFinished();
    // Keeps or discards the file and tells the outcome from the event loop.
    void end(const Status& outcome);

    const QUrl address_;
    const TransferLimits limits_;
    const bool withLogin_ = false;
    QUrl current_;
    bool running_ = false;
    bool loginAnswered_ = false;
    qint64 received_ = 0;     // all bytes so far, for the rate
    qint64 receivedMark_ = 0; // `received_` when the rate window began
    std::clock_t cpuAtAnswer_ = std::clock();
    bool costly_ = false;
    qint64 readBuffer_ = kStartBuffer; // the reply's buffer
    qint64 gathered_ = 0;              // what the first piece of a costly wait held
    FetchEnd end_;
    QSaveFile out_;
    ContentSink content_;
    QTimer idle_;
    QTimer deadline_;
    QTimer rate_;
    QTimer gather_;
    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
};

NetworkFetch::NetworkFetch(const Failure& refusal) : content_(out_, 0) {
    end(refusal);
}

NetworkFetch::NetworkFetch(const QUrl& address, const QString& file, const TransferLimits& limits)
    : address_(address), limits_(limits), withLogin_(!address.userInfo().isEmpty()),
      current_(address), out_(file), content_(out_, limits.maxBytes) {
    if (!out_.open(QIODevice::WriteOnly)) {
        end(Failure(FileFailure::cannotWrite, "The download file cannot be written."));
        return;
    }
    start();
}

NetworkFetch::~NetworkFetch() {
    if (!running_)
        return;
    // Destroyed while running: the fetch just ends, saying nothing.
    reply_->disconnect(this);
    reply_->abort();
}

void NetworkFetch::start() {
    running_ = true;
    idle_.setSingleShot(true);
    idle_.setInterval(limits_.timeoutMs);
    deadline_.setSingleShot(true);
    deadline_.setInterval(limits_.deadlineMs);
    rate_.setInterval(limits_.rateWindowMs);
    gather_.setSingleShot(true);

    QNetworkRequest request(address_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    reply_ = manager_.get(request);
    // The reply holds no more than this much unread: the rest waits in the
    // connection until the piece before it is on disk.
    reply_->setReadBufferSize(readBuffer_);

    connect(&manager_, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply*, QAuthenticator* authenticator) { answerLogin(authenticator); });
    connect(reply_, &QNetworkReply::redirected, this, &NetworkFetch::followRedirect);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &NetworkFetch::takeAnswerHead);
    connect(reply_, &QNetworkReply::readyRead, this, &NetworkFetch::gather);
    connect(reply_, &QNetworkReply::finished, this, &NetworkFetch::onReplyFinished);
    connect(&idle_, &QTimer::timeout, this, [this] { stop(end_.timedOut); });
    connect(&deadline_, &QTimer::timeout, this, [this] { stop(end_.timedOut); });
    connect(&rate_, &QTimer::timeout, this, &NetworkFetch::checkRate);
    connect(&gather_, &QTimer::timeout, this, &NetworkFetch::drain);
    idle_.start();
    deadline_.start();
    // An address the manager refuses outright may finish before anyone listens.
    if (reply_->isFinished())
        onReplyFinished();
}

void NetworkFetch::cancel() {
    if (!running_)
        return;
    end_.cancelled = true;
    reply_->abort();
}

void NetworkFetch::stop(bool& why) {
    why = true;
    reply_->abort();
}

void NetworkFetch::gather() {
    if (!costly_ && reply_->bytesAvailable() >= readBuffer_)
        return drain();
    if (gather_.isActive())
        return;
    gathered_ = reply_->bytesAvailable();
    gather_.start(costly_ ? kCostlyGatherMs : kGatherMs);
}

void NetworkFetch::drain() {
    gather_.stop();
    resizeBuffer();
    if (reply_->bytesAvailable() > 0)
        idle_.start();
    QByteArray block;
    while (!end_.tooLarge && !end_.writeFailed && reply_->bytesAvailable() > 0) {
        block = reply_->read(kBlockBytes);
        received_ += block.size();
        switch (content_.take(block)) {
        case ContentSink::Took::tooLarge:
            stop(end_.tooLarge);
            break;
        case ContentSink::Took::writeFailed:
            stop(end_.writeFailed);
            break;
        case ContentSink::Took::kept:
            break;
        }
    }
}

// Before reading, so that the network thread fills the freed buffer to the new
// size.
void NetworkFetch::resizeBuffer() {
    if (costly_) {
        // The first piece after a wait holds what the system gathered, up to
        // the buffer: a full one doubles it.
        readBuffer_ = gathered_ >= readBuffer_ ? std::min(kBlockBytes, 2 * readBuffer_)
                                               : std::max(kLeastCostlyBuffer, gathered_);
        reply_->setReadBufferSize(readBuffer_);
        return;
    }
    // Once costly, the fetch stays so: what the system gathered while it waited
    // comes cheaply, and must not buy the tiny pieces another round.
    const double cpuSeconds = double(std::clock() - cpuAtAnswer_) / CLOCKS_PER_SEC;
    if (cpuSeconds > kCpuSecondsAllowed + double(received_) / kBytesPerCpuSecond) {
        costly_ = true;
        readBuffer_ = kLeastCostlyBuffer;
        reply_->setReadBufferSize(readBuffer_);
    } else if (reply_->bytesAvailable() >= readBuffer_ && readBuffer_ < kBlockBytes) {
        // A server keeping the buffer full gets a larger one.
        readBuffer_ *= 2;
        reply_->setReadBufferSize(readBuffer_);
    }
}

// The login is answered only to the address's own origin, and only once: a
// second challenge means the site refused it.
void NetworkFetch::answerLogin(QAuthenticator* authenticator) {
    if (!withLogin_ || loginAnswered_ || !sameOrigin(current_, address_))
        return;
    loginAnswered_ = true;
    authenticator->setUser(address_.userName(QUrl::FullyDecoded));
    authenticator->setPassword(address_.password(QUrl::FullyDecoded));
}

void NetworkFetch::followRedirect(const QUrl& target) {
    const QUrl next = current_.resolved(target);
    if (!redirectFollowed(current_, next, address_, withLogin_)) {
        stop(end_.redirectRefused);
        return;
    }
    current_ = next;
    if (!content_.restart()) {
        stop(end_.writeFailed);
        return;
    }
    emit reply_->redirectAllowed();
}

void NetworkFetch::takeAnswerHead() {
    idle_.start();
    // The rate counts from the answer on: waiting for it is the idle time-out's
    // and the deadline's business.
    if (!rate_.isActive()) {
        // The CPU time the content costs counts from here as well.
        cpuAtAnswer_ = std::clock();
        receivedMark_ = received_;
        rate_.start();
    }
    if (announcesTooMuch(reply_->header(QNetworkRequest::ContentLengthHeader), limits_.maxBytes))
        stop(end_.tooLarge);
}

void NetworkFetch::checkRate() {
    const qint64 least = limits_.minBytesPerSecond * limits_.rateWindowMs / 1000;
    if (received_ - receivedMark_ < least)
        stop(end_.timedOut);
    receivedMark_ = received_;
}

void NetworkFetch::onReplyFinished() {
    if (!running_)
        return;
    end_.httpStatus = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    end_.error = reply_->error();
    if (auto verdict = fetchVerdict(end_); !verdict)
        return end(verdict);
    drain();
    if (end_.tooLarge)
        return end(
            Failure(TransferFailure::tooLarge, "The content is larger than the program accepts."));
    if (end_.writeFailed || !out_.commit())
        return end(Failure(FileFailure::cannotWrite, "The download file cannot be written."));
    end(succeeded());
}

void NetworkFetch::end(const Status& outcome) {
    running_ = false;
    idle_.stop();
    deadline_.stop();
    rate_.stop();
    gather_.stop();
    if (!outcome && out_.isOpen()) {
        // What came so far is thrown away; the file stays as it was.
        out_.cancelWriting();
        out_.commit();
    }
    // Queued, so that the receiver may destroy this job, and never hears of it
    // before `fetch` has returned.
    QMetaObject::invokeMethod(
        this,
        [this, outcome] {
            if (outcome)
                emit finished();
            else
                emit failed(outcome.failure());
        },
        Qt::QueuedConnection);
}

std::unique_ptr<TransferJob> NetworkTransfer::fetch(const QUrl& address, const QString& file,
                                                    const TransferLimits& limits) {
    if (busy())
        return std::make_unique<NetworkFetch>(
            Failure(TransferFailure::busy, "An earlier transfer is still running."));
    if (!isWebAddress(address))
        return std::make_unique<NetworkFetch>(
            Failure(TransferFailure::unsafeAddress, "Only http and https addresses are fetched."));
    auto job = std::make_unique<NetworkFetch>(address, file, limits);
    if (job->running())
        running_ = job.get();
    return job;
}

bool NetworkTransfer::busy() const {
    return running_ && running_->running();
}

void NetworkTransfer::cancel() {
    if (busy())
        running_->cancel();
}

} // namespace kelvaro
