#include "storage/cp1252.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace kelvaro {

namespace {

constexpr const char* kCodePage = "windows-1252";
constexpr char kUnknown = '?';

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Converters cost a look-up of the code page to make, so each thread keeps one.
// Once a converter has met an error it keeps reporting one (resetState does not
// clear it), so it is then made anew in place: it must not be moved, as the
// converter underneath keeps the address of its state.
template <class Converter> Converter& converter(std::optional<Converter>& instance) {
    if (!instance || instance->hasError()) {
        instance.emplace(kCodePage);
    }
    instance->resetState();
    return *instance;
}

QStringEncoder& encoder() {
    thread_local std::optional<QStringEncoder> instance;
    return converter(instance);
}

QStringDecoder& decoder() {
    thread_local std::optional<QStringDecoder> instance;
    return converter(instance);
}

QByteArray encodeChecked(QStringView text, bool& failed) {
    auto& to1252 = encoder();
    QByteArray bytes = to1252.encode(text);
    failed = to1252.hasError();
    return bytes;
}

} // namespace

std::string toCp1252(std::string_view utf8) {
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    bool failed = false;
    const QByteArray whole = encodeChecked(text, failed);
    if (!failed) {
        return whole.toStdString();
    }
    // The converter does not say which character it could not hold, so go
    // character by character and put "?" where one fails.
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray one = encodeChecked(QStringView(text).mid(i, length), failed);
        if (failed || one.isEmpty()) {
            result += kUnknown;
        } else {
            result.append(one.constData(), static_cast<std::size_t>(one.size()));
        }
        i += length;
    }
    return result;
}

std::string fromCp1252Moved(std::string&& cp1252) {
    if (isAscii(cp1252)) {
        return std::move(cp1252);
    }
    return fromCp1252(std::string_view(cp1252));
}

std::string fromCp1252(std::string_view cp1252) {
    if (isAscii(cp1252)) {
        return std::string(cp1252);
    }
    // Every byte has a character in Windows-1252, so decoding cannot fail.
    auto& from1252 = decoder();
    const QString text =
        from1252.decode(QByteArrayView(cp1252.data(), static_cast<qsizetype>(cp1252.size())));
    return text.toStdString();
}

} // namespace kelvaro
