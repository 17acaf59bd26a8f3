#pragma once
// Rules of viewing package pictures that need no window: which address is
// fetched (and how a login goes into it), the name offered when a picture is
// saved, and moving the download file to the place the user chose.

#include "core/packagesession.h"
#include "storage/outcome.h"

#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro {

// The address to fetch for a stored image address, or nothing when it is not an
// http or https address with a host (a package may not make the program read a
// local file or speak another protocol). A login becomes the address's user
// information, percent-encoded, and the address keeps its own scheme.
std::optional<QUrl> fetchAddress(const QString& stored,
                                 const std::optional<PackageLogin>& login = std::nullopt);

// The picture names of a package in file order, as its list shows them, read a
// block at a time. A record whose name does not decode is skipped and counted;
// past kMostPackageRecords the rest of the file is left unread (cut).
struct PackageNames {
    std::vector<std::string> names;
    std::size_t skipped = 0;
    bool cut = false;
};
Outcome<PackageNames> readPackageNames(const std::filesystem::path& file);

// The info label's note on a listing that skipped records or was cut, or "".
QString listingNote(const PackageNames& listed);

// The extension a saved picture gets: the last four characters of its address.
QString imageExtension(const QString& address);

// The extension (".png") of the picture type the file's bytes show, or nothing
// when they are not a picture type the system knows. The address's ending may lie.
std::optional<QString> pictureExtension(const QString& file);

// The file name offered when a package picture is saved: its list name and
// extension, without folder separators and without leading "-" or ".", so that a
// package cannot suggest a place outside the folder the user is in.
QString suggestedSaveName(const QString& listName, const QString& extension);

// Moves `from` to `to`, replacing a file already there; across file systems the
// content is copied next to the target, renamed over it and `from` is removed.
// Fails (cannotWrite) without touching `to` when it cannot be done.
Status moveReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace kelvaro
