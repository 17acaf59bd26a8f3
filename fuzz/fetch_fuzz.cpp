// A server's answer to a package fetch, and what the package side makes of the
// content: the answer's status, error, Content-Length and redirect target are
// judged as the fetch judges them, a followed redirect empties what was written,
// the body is written block by block under a small cap, and a kept body is opened
// as the picture and named for saving.
//
// Input: status (2 bytes), network error (1), flags (1), block size (1), then
// "Content-Length\nLocation\nlist name\n" and the body.

#include "package/packageview.h"
#include "platform/fetchanswer.h"
#include "platform/pictureloader.h"
#include "scratchfolder.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr qint64 kMaxBytes = 64 * 1024;
constexpr qint64 kBudgetBytes = 1024 * 1024;

std::string_view line(std::string_view& input) {
    const auto end = input.find('\n');
    const auto taken = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return taken;
}

QString text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

// Every run allocates and frees buffers of tens of KB (the decoder's read
// buffer, Qt's): with AddressSanitizer's default quarantine (256 MB) each run
// then takes fresh pages. A small quarantine keeps runs fast and still catches a
// use after free within the run.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=8";
}

// Qt's image readers warn about every damaged picture, thousands of times a
// second; the fuzzer only needs to know whether a run failed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    static const fuzzing::ScratchFolder folder;
    if (size < 5)
        return 0;
    kelvaro::FetchEnd end;
    end.httpStatus = (data[0] << 8) | data[1];
    end.error = QNetworkReply::NetworkError(data[2]);
    const std::uint8_t flags = data[3];
    end.cancelled = flags & 1;
    end.timedOut = flags & 2;
    const bool withLogin = flags & 4;
    const bool https = flags & 8;
    const qsizetype blockBytes = data[4] + 1;
    std::string_view input(reinterpret_cast<const char*>(data) + 5, size - 5);
    const QString length = text(line(input));
    const QString location = text(line(input));
    const QString listName = text(line(input));

    const QUrl address(https ? QStringLiteral("https://ann:pw@example.org/a/b.jpg")
                             : QStringLiteral("http://example.org/a/b.jpg"));
    const QString file = QString::fromStdString((folder.path() / "download.dat").string());
    QFile::remove(file);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        std::abort();
    ContentSink content(out, kMaxBytes);

    if (!location.isEmpty()) {
        const QUrl next = address.resolved(QUrl(location));
        const bool followed = redirectFollowed(address, next, address, withLogin);
        // Never from https to http, never with the login to another origin.
        if (followed &&
            (!isWebAddress(next) ||
             (https && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) ||
             (withLogin && !sameOrigin(next, address))))
            std::abort();
        end.redirectRefused = !followed;
        // What the redirect's own answer held is dropped as it is followed.
        if (followed) {
            (void)content.take(
                QByteArrayView(input.data(), qsizetype(std::min<std::size_t>(input.size(), 16))));
            if (!content.restart() || content.written() != 0 || out.size() != 0)
                std::abort();
        }
    }

    // Qt gives the header as a number, or nothing when it is missing or no number.
    bool isNumber = false;
    const qlonglong announced = length.toLongLong(&isNumber);
    end.tooLarge = announcesTooMuch(isNumber ? QVariant(announced) : QVariant(), kMaxBytes);
    for (std::string_view body = input; !body.empty() && !end.tooLarge && !end.writeFailed;) {
        const auto block = body.substr(0, std::size_t(blockBytes));
        body.remove_prefix(block.size());
        const auto took = content.take(QByteArrayView(block.data(), qsizetype(block.size())));
        end.tooLarge = took == ContentSink::Took::tooLarge;
        end.writeFailed = took == ContentSink::Took::writeFailed;
    }
    if (content.written() > qint64(input.size()) ||
        (qint64(input.size()) > kMaxBytes && !end.tooLarge))
        std::abort();

    const auto verdict = fetchVerdict(end);
    const bool success = (end.httpStatus == 0 || (end.httpStatus >= 200 && end.httpStatus < 300)) &&
                         end.error == QNetworkReply::NoError && !end.cancelled && !end.timedOut &&
                         !end.tooLarge && !end.writeFailed && !end.redirectRefused;
    if (bool(verdict) != success)
        std::abort();
    if (!verdict)
        return 0;
    if (!out.commit())
        std::abort();

    // The package side: the kept content is the picture shown, and saved under
    // the list name with the ending of its real type.
    const auto picture = loadPicture(file, kBudgetBytes);
    if (picture && decodedBytes(picture->size()) > kBudgetBytes)
        std::abort();
    const auto extension = pictureExtension(file);
    const auto name = suggestedSaveName(listName, extension.value_or(QStringLiteral(".jpg")));
    if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')) ||
        name.startsWith(QLatin1Char('-')))
        std::abort();
    return 0;
}
