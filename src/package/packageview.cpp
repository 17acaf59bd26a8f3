/*
 * Turns what a package stores into values the viewer can act on, and carries a downloaded picture
 * to its final place. Stored text is checked or stripped before it becomes an address to fetch or
 * a suggested file name, and damaged records are counted while listing goes on. The functions
 * share no state; to save a picture, its extension is found first, then passed to
 * suggestedSaveName, and the file is moved last.
 */
#include "package/packageview.h"

#include "package/packagerecord.h"
#include "storage/failures.h"
#include "storage/leftovers.h"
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
        // DecodedMode takes the login literally: the password "a%41" keeps its four characters,
        // its "%" being stored as "%25", instead of being read as "aA".
        address.setUserName(login->userName, QUrl::DecodedMode);
        address.setPassword(login->password, QUrl::DecodedMode);
    }
    return address;
}

Outcome<PackageNames> readPackageNames(const fs::path& file) {
    PackageNames listed;
    const auto scan = scanPackage(file, [&](std::string_view raw) {
        // A damaged record leaves no gap, so a name's index is not its record's position: when the
        // second of three is damaged, the third's name is at index 1.
        if (auto name = decodeImageName(raw))
            listed.names.push_back(std::move(name).value());
        else
            ++listed.skipped;
        return true;
    });
    if (!scan)
        return scan.failure();
    listed.cut = scan->cut;
    return listed;
}

QString listingNote(const PackageNames& listed) {
    QString note;
    if (listed.skipped == 1)
        note = QStringLiteral("1 damaged record of this package was skipped.");
    else if (listed.skipped > 1)
        note =
            QStringLiteral("%1 damaged records of this package were skipped.").arg(listed.skipped);
    if (listed.cut) {
        if (!note.isEmpty())
            note += QLatin1Char(' ');
        note += QStringLiteral("Only the first %1 records were read: the file is larger than "
                               "any package.")
                    .arg(kMostPackageRecords);
    }
    return note;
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
    // Separators go first, so that dots behind one are caught here: "/../a.png" becomes "..a.png",
    // then "a.png".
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
        return Failure{FileFailure::cannotWrite, error.message()};

    // Another file system: the content replaces the target in one step, so a
    // failure leaves the file that was there.
    removeLeftoversOf(to);
    const auto bytes = readFileBytes(from);
    if (!bytes)
        return bytes.failure();
    if (auto written = writeFileAtomically(to, *bytes); !written)
        return written;
    // The target is complete by now, so failing to remove the source does not fail the move.
    fs::remove(from, error);
    return succeeded();
}

} // namespace kelvaro
