#include "package/packageview.h"

#include "package/packagerecord.h"
#include "storage/failures.h"
#include "storage/recordfile.h"

#include <QMimeDatabase>
#include <system_error>

namespace kelvaro {

namespace fs = std::filesystem;

std::optional<QUrl> fetchAddress(const QString& stored, const std::optional<PackageLogin>& login) {
    QUrl address(stored.trimmed(), QUrl::TolerantMode);
    const auto scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    if (login) {
        address.setUserName(login->userName, QUrl::DecodedMode);
        address.setPassword(login->password, QUrl::DecodedMode);
    }
    return address;
}

Outcome<std::vector<std::string>> readPackageNames(const fs::path& file) {
    const auto bytes = readFileBytes(file);
    if (!bytes)
        return bytes.failure();
    const std::string_view all = *bytes;
    std::vector<std::string> names;
    names.reserve(all.size() / kPackageRecordLength);
    for (std::size_t at = 0; at + kPackageRecordLength <= all.size(); at += kPackageRecordLength) {
        auto name = decodeImageName(all.substr(at, kPackageRecordLength));
        if (!name)
            return name.failure();
        names.push_back(std::move(name).value());
    }
    return names;
}

QString imageExtension(const QString& address) {
    return address.right(4);
}

std::optional<QString> pictureExtension(const QString& file) {
    const auto type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent);
    if (!type.name().startsWith(QLatin1String("image/")) || type.preferredSuffix().isEmpty())
        return std::nullopt;
    return QLatin1Char('.') + type.preferredSuffix();
}

QString suggestedSaveName(const QString& listName, const QString& extension) {
    QString name = listName + extension;
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    qsizetype lead = 0;
    while (lead < name.size() && (name[lead] == QLatin1Char('-') || name[lead] == QLatin1Char('.')))
        ++lead;
    return name.mid(lead);
}

Status moveReplacing(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return succeeded();
    if (error != std::errc::cross_device_link)
        return Failure{failure::cannotWrite, error.message()};

    // Another file system: the content replaces the target in one step, so a
    // failure leaves the file that was there.
    const auto bytes = readFileBytes(from);
    if (!bytes)
        return bytes.failure();
    if (auto written = writeFileAtomically(to, *bytes); !written)
        return written;
    fs::remove(from, error);
    return succeeded();
}

} // namespace kelvaro
