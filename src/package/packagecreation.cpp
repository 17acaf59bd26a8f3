/*
 * Turns one folder listing into a package file. createPackage keeps the listed names that fit the
 * source pattern, builds the records of the pictures among them in memory and hands them to
 * writePackage in one go, so a failed listing or an empty folder returns before the target is
 * touched. One MadeOnClock serves the whole run and stamps each record.
 */
#include "package/packagecreation.h"

#include "platform/directory.h"
#include "ui/version.h"

#include <QDateTime>
#include <QLocale>

#include <chrono>

namespace kelvaro {

namespace {

// "date, time" in the user's short formats. Formatting in the locale costs more
// than making a record, so the text is made anew only when the second changes.
class MadeOnClock {
public:
    // The reference is to text_, which a later call may rewrite; packageRecord takes the text by
    // value and so has its own copy.
    const std::string& now() {
        const auto second = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        if (second != second_) {
            second_ = second;
            const QLocale locale;
            const auto current = QDateTime::currentDateTime();
            text_ = (locale.toString(current.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
                     locale.toString(current.time(), QLocale::ShortFormat))
                        .toStdString();
        }
        return text_;
    }

private:
    // No second since 1970 equals -1, so the first call makes the text.
    std::int64_t second_ = -1;
    std::string text_;
};

} // namespace

Outcome<PackageRun> createPackage(const PackageSource& source, const DescriptionStore& store,
                                  const std::filesystem::path& target,
                                  const PackageProgress& progress) {
    const auto pattern = sourcePattern(source.folder);
    const auto listing = searchDirectory(QString::fromStdString(pattern.folder), Listing::files);
    if (!listing) {
        return listing.failure();
    }
    std::vector<std::string> names;
    names.reserve(std::size_t(listing->files.size()));
    for (const auto& file : listing->files) {
        auto name = file.toStdString();
        // An empty prefix lets every name through; "/pics/ab" gives the prefix "ab", which keeps
        // "abc.gif" and drops "xab.gif".
        if (name.starts_with(pattern.prefix)) {
            names.push_back(std::move(name));
        }
    }
    PackageRun run{names.size(), 0};
    if (names.empty()) {
        return run;
    }
    progress(0, names.size());
    std::vector<PackageRecord> records;
    MadeOnClock clock;
    for (std::size_t i = 0; i < names.size(); ++i) {
        progress(i + 1, names.size());
        if (isPackagePicture(names[i])) {
            records.push_back(packageRecord(source, store, names[i], clock.now()));
        }
    }
    run.records = records.size();
    // Files without a picture among them still get here, with an empty list of records.
    if (auto written = writePackage(target, records); !written) {
        return written.failure();
    }
    return run;
}

std::string packageCreator() {
    return "Kelvaro " + std::to_string(kVersionMajor) + '.' + std::to_string(kVersionMinor) + '.' +
           std::to_string(kVersionRevision);
}

} // namespace kelvaro
