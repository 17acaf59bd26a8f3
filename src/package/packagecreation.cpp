#include "package/packagecreation.h"

#include "app/version.h"
#include "platform/directory.h"

#include <QDateTime>
#include <QLocale>

namespace kelvaro {

Outcome<PackageRun> createPackage(const PackageSource& source, const DescriptionStore& store,
                                  const std::filesystem::path& target,
                                  const PackageProgress& progress,
                                  const std::function<std::string()>& madeOn) {
    const auto pattern = sourcePattern(source.folder);
    const auto listing = searchDirectory(QString::fromStdString(pattern.folder), Listing::files);
    if (!listing) {
        return listing.failure();
    }
    std::vector<std::string> names;
    names.reserve(listing->size());
    for (const auto& entry : *listing) {
        auto name = entry.name.toStdString();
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
    for (std::size_t i = 0; i < names.size(); ++i) {
        progress(i + 1, names.size());
        if (isPackagePicture(names[i])) {
            records.push_back(packageRecord(source, store, names[i], madeOn()));
        }
    }
    run.records = records.size();
    if (auto written = writePackage(target, records); !written) {
        return written.failure();
    }
    return run;
}

std::string packageCreator() {
    return "Kelvaro " + std::to_string(kVersionMajor) + '.' + std::to_string(kVersionMinor) + '.' +
           std::to_string(kVersionRevision);
}

std::string madeOnNow() {
    const QLocale locale;
    const auto now = QDateTime::currentDateTime();
    return (locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
            locale.toString(now.time(), QLocale::ShortFormat))
        .toStdString();
}

} // namespace kelvaro
