/*
 * Runs a network transfer against servers on this machine and checks what it leaves in the target
 * file, which failure number it gives and which requests reached the servers. A test first sets
 * canned answers on a server, then calls the fixture's fetch, which removes the old file, runs an
 * event loop until the job finishes or fails, and reads the file back. Tests that must act while a
 * job is under way hold the job themselves. The last test uses a raw socket server on its own
 * thread and subtracts that thread's CPU time from the process's.
 */
#include "localwebserver.h"
#include "package/packageview.h"
#include "platform/failures.h"
#include "platform/transfer.h"
#include "storage/failures.h"
#include "support/peakmemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <ctime>
#include <gtest/gtest.h>
#include <iostream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kelvaro::testing {
namespace {

// The clock chosen decides whose time is read: the thread clock counts just the calling thread,
// the process clock all its threads. 2 s and 500000000 ns give 2.5.
double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A hostile web server on a thread of its own: it answers 200 and then sends a
// body without end, one byte per packet, as fast as the client takes them. Its
// own CPU time is kept apart, so that a test can tell what the client spent.
class ByteAtATimeServer {
public:
    ByteAtATimeServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero from the initialisation, which asks bind for any free one, so that
        // parallel runs do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        // Listening starts before the constructor returns, so a client may connect at once: the
        // connection waits in the queue until the thread accepts it.
        listen(listener_, 1);
        // Overwrites the address with the one really bound; its port is in network byte order.
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, in the body, when the socket is ready and all members are initialised,
        // including those declared after the thread.
        thread_ = std::thread([this] { serve(); });
    }
    // The thread is joined before the listener is closed, so it never uses a closed descriptor. A
    // test may have called stop already; the second call then finds nothing to join.
    ~ByteAtATimeServer() {
        stop();
        close(listener_);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/drip.png").arg(port_); }
    // Ends the sending; the CPU seconds the server spent.
    double stop() {
        // Set before the shutdown, so that a thread woken by it already sees the flag.
        stopping_ = true;
        // On Linux this wakes an accept still waiting, so the join below also ends when no client
        // ever came.
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        // A plain double is enough: the thread writes it as its last act, and it is read here
        // after the join.
        return cpu_;
    }

private:
    // Serves a single client and then ends: reads the request up to the blank line, answers, and
    // drips the body until stopped or until a send fails.
    void serve() {
        const int client = accept(listener_, nullptr, nullptr);
        if (client >= 0) {
            const int one = 1;
            // Without this the kernel would gather the single bytes into larger packets, and the
            // client would be spared the load this server is for.
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // Blocked sends wake up now and then to see whether to stop.
            const timeval wait{0, 100000};
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            QByteArray request;
            char buffer[1024];
            // The request may arrive in pieces, so the end of its header is looked for in all that
            // has come so far.
            while (!request.contains("\r\n\r\n")) {
                const auto got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, got);
            }
            // No length is announced, so the client cannot know the size beforehand: only the
            // closing of the connection would end the body.
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                    "Connection: close\r\n\r\n";
            send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
            while (!stopping_) {
                // EAGAIN is the send timeout of a tenth of a second running out while the client
                // takes nothing; the loop then looks at the flag again. Any other error, such as a
                // client that has gone, ends the sending. MSG_NOSIGNAL turns the signal that would
                // kill the process into such an error.
                if (send(client, "x", 1, MSG_NOSIGNAL) < 0 && errno != EAGAIN)
                    break;
            }
            close(client);
        }
        // Must be read on this thread, whose clock it is, and after the sending, so that it covers
        // all the work.
        cpu_ = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    }

    int listener_ = -1;
    quint16 port_ = 0;
    // Written by the test's thread while the server's reads it.
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
    double cpu_ = 0;
};

// A new fixture is made for each test, so directory, server and transfer start afresh; within a
// test the one transfer is shared by all fetches, and its busy state carries over.
class TransferTest : public ::testing::Test {
protected:
    // Limits not named here keep their defaults; tests that need a deadline or a rate window set
    // it on the result.
    static TransferLimits limited(int timeoutMs, qint64 maxBytes = kTransferMaxBytes) {
        TransferLimits limits;
        limits.timeoutMs = timeoutMs;
        limits.maxBytes = maxBytes;
        return limits;
    }

    enum class JobNeverEnded {};

    // Starts the fetch and waits for its job to end.
    Status fetchInto(const QUrl& url, const TransferLimits& limits) {
        // Held until the function returns, because dropping a job abandons its fetch without a
        // signal, as a test below shows.
        const auto job = transfer.fetch(url, file, limits);
        std::optional<Status> ended;
        // A running event loop, as in the program: waiting in steps of 10 ms
        // would pace the transfer.
        QEventLoop loop;
        QObject::connect(job.get(), &TransferJob::finished, [&] {
            ended = succeeded();
            loop.quit();
        });
        QObject::connect(job.get(), &TransferJob::failed, [&](const Failure& failure) {
            ended = failure;
            loop.quit();
        });
        EXPECT_FALSE(ended.has_value()) << "the job ended within the call that started it";
        // A guard against hanging, far above the 5000 ms that is the longest timeout set in these
        // tests. The loop is the timer's context, so a timer left over dies with it.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        // A failure no fetch gives: the test's own number 0.
        if (!ended)
            return Failure{JobNeverEnded{}, "the job never ended"};
        return *ended;
    }

    // The content fetched into the file, read back.
    Outcome<QByteArray> fetch(const QString& address,
                              const std::optional<PackageLogin>& login = std::nullopt,
                              TransferLimits limits = limited(2000)) {
        QUrl url(address);
        if (login) {
            // Decoded mode takes the text literally: the @, : and / of "p@ss:w/rd" do not split
            // the address, and the % of "50%off" starts no escape.
            url.setUserName(login->userName, QUrl::DecodedMode);
            url.setPassword(login->password, QUrl::DecodedMode);
        }
        // Whatever is found afterwards must come from this fetch, which gives the tests' checks
        // for a missing file their meaning.
        QFile::remove(file);
        const auto fetched = fetchInto(url, limits);
        if (!fetched)
            return fetched.failure();
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return Failure{FileFailure::cannotRead, "no file"};
        return in.readAll();
    }

    QTemporaryDir dir;
    // Initialised from the directory, which therefore has to be declared before it.
    const QString file = dir.filePath(QStringLiteral("download.dat"));
    LocalWebServer web;
    NetworkTransfer transfer;
    const QByteArray picture = png(20, 10);
};

TEST_F(TransferTest, GivesTheWholeContentAsSent) {
    web.serve("/a.png", CannedResponse::content(picture));
    web.serve("/unsized.png", CannedResponse::content(picture).withoutLength());
    // Requests add up over the loop, so the last one is compared with the path just fetched.
    for (const auto* path : {"/a.png", "/unsized.png"}) {
        SCOPED_TRACE(path);
        const auto content = fetch(web.url(QString::fromLatin1(path)));
        ASSERT_TRUE(content.ok()) << content.failure().number;
        EXPECT_EQ(*content, picture);
        EXPECT_EQ(web.requests.back().path, QByteArray(path));
    }
    EXPECT_FALSE(transfer.busy());
}

TEST_F(TransferTest, FailuresAreNumberedByKind) {
    const QByteArray big(5000, 'x');
    web.serve("/slow.png", CannedResponse::content(picture).delayed(1500));
    web.serve("/big.png", CannedResponse::content(big));
    web.serve("/unsized.png", CannedResponse::content(big).withoutLength());
    web.serve("/broken.png", CannedResponse::page(500, "<html>oops</html>"));
    web.serve("/secret.png", CannedResponse::content(picture).needingLogin("ann", "pw"));
    web.serve("/tofile.png", CannedResponse::redirect("file:///etc/passwd"));
    web.serve("/cut.png", CannedResponse::content(big).cutShort(100));
    web.serve("/hangup.png", CannedResponse::hangUp());
    // A cap of 1000 against a body of 5000 bytes, tried with and without an announced length,
    // since the cap must hold in both cases.
    const TransferLimits small = limited(2000, 1000);
    // Empty limits mean the defaults. Numbers are plain ints because the expected failures come
    // from two enumerations. The slow row allows 150 ms for an answer delayed by 1500.
    const struct {
        QString address;
        TransferLimits limits;
        int number;
    } cases[] = {
        {web.url("/missing.png"), {}, int(PictureFailure::notAPicture)},
        {web.url("/broken.png"), {}, int(PictureFailure::notAPicture)},
        {web.url("/secret.png"), {}, int(TransferFailure::loginRefused)},
        {web.url("/slow.png"), limited(150), int(PictureFailure::loaderFailed)},
        {web.url("/big.png"), small, int(TransferFailure::tooLarge)},
        {web.url("/unsized.png"), small, int(TransferFailure::tooLarge)},
        {web.url("/tofile.png"), {}, int(TransferFailure::unsafeAddress)},
        {QStringLiteral("http://127.0.0.1:%1/a.png").arg(closedPort()),
         {},
         int(TransferFailure::failed)},
        {web.url("/cut.png"), {}, int(TransferFailure::connectionBroken)},
        {web.url("/hangup.png"), {}, int(TransferFailure::noAnswer)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const auto content = fetch(c.address, std::nullopt, c.limits);
        ASSERT_FALSE(content.ok());
        EXPECT_EQ(content.failure().number, c.number);
        // A transfer still busy here would spoil the next row.
        EXPECT_FALSE(transfer.busy());
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(TransferTest, FetchesOnlyWebAddresses) {
    web.serve("/a.png", CannedResponse::content(picture));
    const QString port = QString::number(web.port());
    for (const auto& address :
         {QStringLiteral("file:///etc/passwd"), "ftp://127.0.0.1:" + port + "/a.png",
          QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("/tmp/a.png"),
          QStringLiteral("http:///a.png")}) {
        SCOPED_TRACE(address.toStdString());
        // Starts the fetch directly: each address must be refused as it stands, and there is no
        // content to read back.
        const auto content = fetchInto(QUrl(address), {});
        ASSERT_FALSE(content.ok());
        EXPECT_EQ(content.failure().number, int(TransferFailure::unsafeAddress));
    }
    // Shows that the refusals came before anything was sent to the server.
    EXPECT_TRUE(web.requests.empty());
}

TEST_F(TransferTest, LoginIsAnsweredToItsSiteWithTheTextAsTyped) {
    // Characters with a meaning in addresses, an empty user name, a space and a percent sign: the
    // places where escaping could change the text.
    const PackageLogin logins[] = {{"ann", "p@ss:w/rd"}, {"", "pw"}, {"bob smith", "50%off"}};
    for (const auto& login : logins) {
        SCOPED_TRACE((login.userName + " / " + login.password).toStdString());
        web.requests.clear();
        web.serve("/secret.png",
                  CannedResponse::content(picture).needingLogin(login.userName, login.password));
        const auto content = fetch(web.url("/secret.png"), login);
        ASSERT_TRUE(content.ok()) << content.failure().number;
        EXPECT_EQ(*content, picture);
        // The expected header is built from the raw text, so a password sent in escaped form, such
        // as %40 for @, would not match.
        EXPECT_EQ(web.requests.back().authorization,
                  LocalWebServer::basicAuthorization(login.userName, login.password));

        const auto refused = fetch(web.url("/secret.png"), PackageLogin{login.userName, "wrong"});
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.failure().number, int(TransferFailure::loginRefused));
    }
}

TEST_F(TransferTest, RedirectsLeaveTheSiteOnlyWithoutALogin) {
    LocalWebServer other;
    other.serve("/b.png", CannedResponse::content(picture));
    web.serve("/away.png", CannedResponse::redirect(other.url("/b.png").toUtf8()));
    web.serve("/home.png", CannedResponse::redirect("/secret.png"));
    web.serve("/secret.png", CannedResponse::content(picture).needingLogin("ann", "pw"));

    const auto followed = fetch(web.url("/away.png"));
    ASSERT_TRUE(followed.ok()) << followed.failure().number;
    EXPECT_EQ(*followed, picture);
    // Fixes the count that the refused redirect below must leave unchanged.
    ASSERT_EQ(other.requests.size(), 1u);

    const auto withLogin = fetch(web.url("/away.png"), PackageLogin{"ann", "pw"});
    ASSERT_FALSE(withLogin.ok());
    EXPECT_EQ(withLogin.failure().number, int(TransferFailure::unsafeAddress));
    // Still one: with a login the other site was not even contacted.
    EXPECT_EQ(other.requests.size(), 1u);

    const auto sameSite = fetch(web.url("/home.png"), PackageLogin{"ann", "pw"});
    ASSERT_TRUE(sameSite.ok()) << sameSite.failure().number;
    EXPECT_EQ(web.requests.back().path, "/secret.png");
    EXPECT_EQ(web.requests.back().authorization, LocalWebServer::basicAuthorization("ann", "pw"));
    // Covers the request of the fetch without a login, so the loop is not empty.
    for (const auto& seen : other.requests)
        EXPECT_TRUE(seen.authorization.isEmpty());
}

TEST_F(TransferTest, SecureAddressesAreNeverRedirectedToPlainOnes) {
    const LocalCertificate tls;
    // Not used by name again, but kept as a local so that it lives through the fetches below.
    const TrustedCertificate trusted(tls.certificate);
    LocalWebServer secure(tls);
    secure.serve("/a.png", CannedResponse::content(picture));
    secure.serve("/moved.png", CannedResponse::redirect("/a.png"));
    // The plain server has a good picture ready, so a redirect wrongly followed would succeed and
    // be noticed.
    web.serve("/b.png", CannedResponse::content(picture));
    secure.serve("/down.png", CannedResponse::redirect(web.url("/b.png").toUtf8()));

    for (const auto* path : {"/a.png", "/moved.png"}) {
        SCOPED_TRACE(path);
        const auto content = fetch(secure.url(QString::fromLatin1(path)));
        ASSERT_TRUE(content.ok()) << content.failure().number;
        EXPECT_EQ(*content, picture);
    }

    const auto down = fetch(secure.url("/down.png"));
    ASSERT_FALSE(down.ok());
    EXPECT_EQ(down.failure().number, int(TransferFailure::unsafeAddress));
    EXPECT_TRUE(web.requests.empty());
}

TEST_F(TransferTest, StartingReturnsAtOnceAndASecondFetchMeanwhileIsRefused) {
    web.serve("/slow.png", CannedResponse::content(picture).delayed(400));
    web.serve("/a.png", CannedResponse::content(picture));
    QElapsedTimer clock;
    clock.start();
    // Called directly, as the fixture's helper would wait for the end of the job.
    const auto first = transfer.fetch(QUrl(web.url("/slow.png")), file, limited(2000));
    // Below the answer's delay of 400 ms, so a call that waited for the answer would fail here.
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_TRUE(transfer.busy());
    QSignalSpy firstDone(first.get(), &TransferJob::finished);

    // Runs the event loop, in which the first job also moves on; the refusal has to come well
    // before that job's 400 ms are over, or the spy's wait below would miss its signal.
    const auto second = fetch(web.url("/a.png"));
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.failure().number, int(TransferFailure::busy));
    EXPECT_TRUE(transfer.busy());

    ASSERT_TRUE(firstDone.wait(5000));
    EXPECT_FALSE(transfer.busy());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), picture);
    // The refused fetch sent no request.
    EXPECT_EQ(web.requests.size(), 1u);
}

TEST_F(TransferTest, ADroppedJobEndsSilentlyAndLeavesTheFileAsItWas) {
    // 2000 bytes at one per 20 ms would take 40 s.
    web.serve("/trickle.png", CannedResponse::content(QByteArray(2000, 'x')).trickled(20));
    web.serve("/a.png", CannedResponse::content(picture));
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    auto job = transfer.fetch(QUrl(web.url("/trickle.png")), file, limited(2000));
    QSignalSpy finished(job.get(), &TransferJob::finished);
    QSignalSpy failed(job.get(), &TransferJob::failed);
    // Time for about 15 of the 2000 bytes, so the job is dropped in the middle of the body.
    QTest::qWait(300);
    ASSERT_TRUE(transfer.busy());
    job.reset();
    EXPECT_FALSE(transfer.busy());
    // Lets events already queued run, so that a late signal would be counted.
    QTest::qWait(100);
    EXPECT_EQ(finished.count() + failed.count(), 0);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("earlier"));
    in.close();
    // No partial download may remain beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"download.dat"});

    const auto next = fetch(web.url("/a.png"));
    ASSERT_TRUE(next.ok()) << next.failure().number;
    EXPECT_EQ(*next, picture);
}

TEST_F(TransferTest, SlowOrCancelledFetchesEndInTimeAndTheNextOneWorks) {
    // 2000 bytes at one per 20 ms would take 40 s.
    web.serve("/trickle.png", CannedResponse::content(QByteArray(2000, 'x')).trickled(20));
    web.serve("/a.png", CannedResponse::content(picture));
    auto overall = limited(2000);
    // The trickle keeps bytes coming, so what ends this fetch is the limit on its whole duration.
    overall.deadlineMs = 500;
    auto slow = limited(2000);
    slow.rateWindowMs = 300; // needs some 300 bytes per window, gets about 15
    const struct {
        const char* why;
        TransferLimits limits;
        bool cancel;
        int number;
    } cases[] = {
        {"deadline", overall, false, int(PictureFailure::loaderFailed)},
        {"minimum rate", slow, false, int(PictureFailure::loaderFailed)},
        {"cancelled", limited(2000), true, int(TransferFailure::cancelled)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Armed before the fetch, which blocks here; it fires inside the fetch's event loop.
        if (c.cancel)
            QTimer::singleShot(300, [this] { transfer.cancel(); });
        QElapsedTimer clock;
        clock.start();
        const auto content = fetch(web.url("/trickle.png"), std::nullopt, c.limits);
        // Generous for slow machines, yet far from the 40 s of the full body.
        EXPECT_LT(clock.elapsed(), 5000);
        ASSERT_FALSE(content.ok());
        EXPECT_EQ(content.failure().number, c.number);
        EXPECT_FALSE(QFile::exists(file));

        const auto next = fetch(web.url("/a.png"));
        ASSERT_TRUE(next.ok()) << next.failure().number;
        EXPECT_EQ(*next, picture);
    }

    // Waiting for the answer does not count against the rate.
    web.serve("/late.png", CannedResponse::content(picture).delayed(700));
    // The 700 ms of waiting span more than two rate windows of 300 ms without a single byte, and
    // the fetch must still succeed.
    const auto late = fetch(web.url("/late.png"), std::nullopt, slow);
    ASSERT_TRUE(late.ok()) << late.failure().number;
    EXPECT_EQ(*late, picture);
}

TEST_F(TransferTest, AnEndlessBodyIsCutOffWithoutBeingHeldInMemory) {
    constexpr qint64 cap = qint64(64) * 1024 * 1024;
    web.serve("/endless.png", CannedResponse::endless(QByteArray(64 * 1024, 'x'), 2 * cap));
    std::optional<Outcome<QByteArray>> content;
    const auto growth = peakGrowth(
        [&] { content = fetch(web.url("/endless.png"), std::nullopt, limited(5000, cap)); });
    // Growth is limited to a quarter of the cap, 16 MiB; holding the body up to the cap would add
    // about 64.
    ASSERT_TRUE(growth.has_value());
    ASSERT_TRUE(content.has_value());
    ASSERT_FALSE(content->ok());
    EXPECT_EQ(content->failure().number, int(TransferFailure::tooLarge));
    EXPECT_FALSE(QFile::exists(file));
    // The content passes through in small blocks: a fraction of the cap at most.
    EXPECT_LT(*growth, cap / 4) << *growth;
}

// A body in one-byte packets keeps the fetch under a tenth of one core until the
// deadline ends it (45 % to 100 % when every piece was read as it came; a few
// per cent now, most of it before the fetch is found costly).
TEST_F(TransferTest, ABodyInOneBytePacketsCostsASmallShareOfACore) {
    ByteAtATimeServer drip;
    auto limits = limited(2000);
    // Bytes never stop coming, so the deadline is what must end the fetch, after about 3 s.
    limits.deadlineMs = 3000;
    // This clock includes the server's thread, whose share is taken off below.
    const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer clock;
    clock.start();
    const auto fetched = fetchInto(QUrl(drip.url()), limits);
    // Taken before stopping the server, whose join would add to the time.
    const double seconds = double(clock.elapsed()) / 1000;
    const double serverCpu = drip.stop();
    // Read after the server has ended, so its time is wholly in both figures. With 1.5 s for the
    // process and 1.3 s for the server, the fetch cost 0.2 s; over 3 s that is 6 %, under the
    // limit of 0.3 s.
    const double fetchCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore - serverCpu;
    ASSERT_FALSE(fetched.ok());
    EXPECT_EQ(fetched.failure().number, int(PictureFailure::loaderFailed));
    // An early failure would make the CPU figure small for the wrong reason.
    EXPECT_GT(seconds, 2.5);
    std::cout << "the fetch took " << int(100 * fetchCpu / seconds) << " % of a core" << std::endl;
    EXPECT_LT(fetchCpu, 0.10 * seconds) << fetchCpu << " s of CPU in " << seconds << " s";
}

} // namespace
} // namespace kelvaro::testing
