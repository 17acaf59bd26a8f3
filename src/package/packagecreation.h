#pragma once
// Making a package file from a folder of pictures: list the folder, make a record
// of every GIF and JPEG, write the file whole.

#include "package/packagebuilder.h"
#include "storage/outcome.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace kelvaro {

struct PackageRun {
    std::size_t files = 0;   // every file listed, pictures or not
    std::size_t records = 0; // the GIF and JPEG files among them
};

// Called with (0, n) once the folder is listed, then with (i, n) as file i is taken.
using PackageProgress = std::function<void(std::size_t taken, std::size_t total)>;

// Lists the files `source.folder` names (see sourcePattern) in the order the file
// system gives them, hidden ones left out, and writes a record for each GIF and
// JPEG into `target`, replacing any file there whole. Each record carries the
// date and time at which it is made, in the user's short formats.
// A folder without files writes nothing (files == 0). Fails with cannotRead when
// the folder cannot be listed and cannotWrite when the package cannot be written;
// either way the file under `target` stays as it was.
Outcome<PackageRun> createPackage(const PackageSource& source, const DescriptionStore& store,
                                  const std::filesystem::path& target,
                                  const PackageProgress& progress);

// "Kelvaro 4.0" and our release mark.
std::string packageCreator();

} // namespace kelvaro
