/*
 * Copies captions and keywords between the description store and the pictures' XMP, in either
 * direction. Both commands open the store through openStore, then handle one picture at a time:
 * read what the target holds, leave it if it is equal or newer, and otherwise write it and print a
 * JSON line. A Tally passed through the run collects the outcomes, and its report gives the
 * closing summary and the exit status. Trouble with one picture is noted there and the run goes
 * on.
 */
#include "xmpcommands.h"

#include "captionwriter.h"
#include "storage/descriptionstore.h"
#include "storage/picturecaption.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>

namespace kelvaro::kvtool {
namespace {

namespace fs = std::filesystem;

constexpr int kFailed = 1;

// The picture endings whose captions are read: the program's own and the other
// types photo managers keep beside them.
constexpr std::string_view kPictureEndings[] = {".jpg", ".jpeg", ".gif", ".bmp",
                                                ".png", ".webp", ".tif", ".tiff"};

QString text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

void printLine(const QJsonObject& object) {
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

// The conversion to unsigned char matters: std::tolower is undefined for negative values, which
// bytes above 127 can be where char is signed.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// exiv2's own warnings would stand beside kvtool's messages, which name the
// file and what was done with it.
void quietExiv2() {
    // The level is global to exiv2 in this process, so one call before the first caption is read
    // is enough.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
}

// Looks at the last ending only, in any case: "A.JPG" is a picture, while the sidecar "a.jpg.xmp"
// ends in ".xmp" and is not.
bool isPicture(const fs::path& file) {
    const auto ending = lowercase(file.extension().string());
    return std::find(std::begin(kPictureEndings), std::end(kPictureEndings), ending) !=
           std::end(kPictureEndings);
}

// Equal times do not count as newer. A file whose own time cannot be read is not newer either, but
// a readable one is newer than a file whose time cannot be read, such as a missing one.
bool newer(const fs::path& file, const fs::path& than) {
    std::error_code error, otherError;
    const auto time = fs::last_write_time(file, error);
    const auto otherTime = fs::last_write_time(than, otherError);
    return !error && (otherError || time > otherTime);
}

// What a run did, told at its end.
struct Tally {
    int written = 0;
    int unchanged = 0;
    int kept = 0;   // newer captions left alone
    int failed = 0; // files that could not be read or written

    // Only prints; nothing is counted, so a picture skipped directly leaves the summary and the
    // exit status untouched.
    void skip(const fs::path& picture, const std::string& why) {
        std::cerr << "kvtool: skipped " << picture.string() << ": " << why << '\n';
    }
    // Counted apart from failures, because leaving a newer caption alone is an expected result.
    void keep(const fs::path& picture, const std::string& why) {
        ++kept;
        skip(picture, why + "; --force replaces it");
    }
    void fail(const fs::path& picture, const std::string& why) {
        ++failed;
        skip(picture, why);
    }
    // Goes to standard error so that standard output holds nothing but JSON lines. Only failures
    // make the status 1; kept and skipped pictures do not.
    int report(const char* verb) const {
        std::cerr << "kvtool: " << verb << ' ' << written << ", unchanged " << unchanged
                  << ", newer kept " << kept << ", failed " << failed << '\n';
        return failed ? kFailed : 0;
    }
};

// A target without a caption equals a record whose texts are both empty, so clearing what is
// already clear counts as no change.
bool sameCaption(const std::optional<PictureCaption>& held, const std::string& description,
                 const std::string& keywords) {
    return held ? held->description == description && held->keywords == keywords
                : description.empty() && keywords.empty();
}

// The sidecar a picture's caption goes to: one it has, else "name.ext.xmp".
fs::path sidecarOf(const fs::path& picture) {
    // The order of these names is the order of preference: the first that exists as a file is
    // used, and the first of all is the one to create.
    const auto names = sidecarNames(picture);
    for (const auto& name : names) {
        std::error_code error;
        if (fs::is_regular_file(name, error))
            return name;
    }
    return names.front();
}

// The steps run from cheap to lasting: find the picture, rule out a repeat, compare captions,
// compare ages, and write last. An early return leaves the target as it was.
void exportRecord(const DescriptionRecord& record, const fs::path& storeFile,
                  const XmpOptions& options, std::set<fs::path>& done, Tally& tally) {
    // The two texts are joined without a separator, so the folder text has to bring its own final
    // slash: "/photos/trips/" and "a.jpg" give "/photos/trips/a.jpg".
    const auto picture = fs::path(record.folder + record.fileName).lexically_normal();
    std::error_code error;
    if (!fs::is_regular_file(picture, error)) {
        tally.skip(picture, "there is no such picture");
        return;
    }
    // Keyed by the resolved path, so "/photos/trips/" and a link to that folder count as one
    // place. The picture is entered before anything is written, so the first record visited
    // decides and later ones cannot overwrite it.
    if (!done.insert(fs::weakly_canonical(picture, error)).second) {
        tally.skip(picture, "it was already written from its record under another folder text (" +
                                record.folder + ")");
        return;
    }
    const auto description = record.description;
    // The store keeps the keywords as typed; XMP holds them one by one.
    const auto keywords = joinKeywords(splitKeywords(record.keywords));
    const auto target = options.intoPictures ? picture : sidecarOf(picture);
    const auto where = options.intoPictures ? CaptionSource::pictureXmp : CaptionSource::sidecar;

    std::optional<PictureCaption> held;
    // Always true when exporting into pictures, since the picture was found above; only a sidecar
    // may be missing.
    if (fs::exists(target, error)) {
        auto current = currentCaption(target, where);
        // A target that cannot be read is left alone, as its caption could be neither compared nor
        // kept.
        if (!current) {
            tally.fail(picture, current.failure().message);
            return;
        }
        held = *current;
    } else if (description.empty() && keywords.empty()) {
        ++tally.unchanged; // nothing to say, and no sidecar to take it out of
        return;
    }
    // Comes before the age test so that equal captions count as unchanged and not as newer ones
    // kept.
    if (sameCaption(held, description, keywords)) {
        ++tally.unchanged;
        return;
    }
    // A target without a caption has nothing to protect and is written whatever its age. The times
    // are those of whole files, so any other change to the sidecar or picture makes it newer as
    // well.
    if (held && !options.force && newer(target, storeFile)) {
        tally.keep(picture, target.string() + " holds another caption and is newer than the store");
        return;
    }
    const auto written = options.intoPictures ? writePictureCaption(target, description, keywords)
                                              : writeSidecarCaption(target, description, keywords);
    if (!written) {
        tally.fail(picture, written.failure().message);
        return;
    }
    ++tally.written;
    printLine({{"picture", text(picture)}, {"written", text(target)}});
}

// Mirrors exportRecord in the other direction: equal captions are counted, newer store texts are
// kept, and the rest is written under folderText.
void importPicture(const DescriptionStore& store, const fs::path& picture,
                   const std::string& folderText, const XmpOptions& options, Tally& tally) {
    const auto name = picture.filename().string();
    const auto storeFile = store.storeFile(name);
    if (!storeFile) {
        tally.fail(picture, "the store keeps no picture with a name this short");
        return;
    }
    const auto read = readPictureCaption(picture);
    if (!read) {
        tally.fail(picture, read.failure().message);
        return;
    }
    // The outer result says whether reading worked, the inner one whether a caption was found. A
    // picture without one is passed over uncounted, so an import does not clear texts in the
    // store.
    if (!*read)
        return; // no caption of its own
    const PictureCaption& caption = **read;
    const auto held = store.load(name, folderText);
    if (held && held->description == caption.description && held->keywords == caption.keywords) {
        ++tally.unchanged;
        return;
    }
    // An empty record is nothing to lose, so it is replaced even when the store file is newer.
    const bool heldSomething = held && (!held->description.empty() || !held->keywords.empty());
    // The age compared is that of the file the caption came from, which may be a sidecar, so a
    // fresh sidecar counts even beside an old picture.
    if (heldSomething && !options.force && newer(*storeFile, caption.file)) {
        tally.keep(picture,
                   "the store holds another description, newer than " + caption.file.string());
        return;
    }
    if (const auto written = store.write({name, folderText, caption.description, caption.keywords});
        !written) {
        tally.fail(picture, written.failure().message);
        return;
    }
    ++tally.written;
    printLine({{"picture", text(picture)},
               {"from", text(caption.file)},
               {"store_file", text(*storeFile)}});
}

} // namespace

// Relative folders are completed first, so that "trips" given from within /photos leads to the
// same text as "/photos/trips".
std::string folderTextOf(const fs::path& folder) {
    std::error_code error;
    return canonicalFolder(fs::absolute(folder, error).string());
}

namespace {

// The store both commands work on; nothing, after saying so, when the folder is
// not there.
std::optional<DescriptionStore> openStore(const fs::path& dataFolder) {
    std::error_code error;
    if (!fs::is_directory(dataFolder, error)) {
        std::cerr << "kvtool: there is no description store " << dataFolder.string() << '\n';
        return std::nullopt;
    }
    // Done here because both commands pass through this function before they touch a picture.
    quietExiv2();
    return DescriptionStore(dataFolder);
}

} // namespace

int exportXmp(const fs::path& dataFolder, const XmpOptions& options) {
    const auto openedStore = openStore(dataFolder);
    if (!openedStore)
        return kFailed;
    const DescriptionStore& store = *openedStore;
    Tally tally;
    // Lives for the whole run, as the records that lead to one picture may come at any point of
    // the walk.
    std::set<fs::path> done;
    store.forEachRecord([&](const DescriptionRecord& record) {
        if (const auto storeFile = store.storeFile(record.fileName))
            exportRecord(record, *storeFile, options, done, tally);
        return true;
    });
    return tally.report("exported");
}

int importXmp(const fs::path& dataFolder, const std::vector<fs::path>& folders,
              const XmpOptions& options) {
    const auto openedStore = openStore(dataFolder);
    if (!openedStore)
        return kFailed;
    const DescriptionStore& store = *openedStore;
    Tally tally;
    std::error_code error;
    for (const auto& folder : folders) {
        // Collected and sorted first because a directory is listed in no particular order; this
        // makes the output repeatable. Subfolders are not entered.
        std::vector<fs::path> pictures;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            // Separate from the folder's own error, so that one entry whose type cannot be read
            // does not make the whole folder count as failed.
            std::error_code typeError;
            if (entry.is_regular_file(typeError) && isPicture(entry.path()))
                pictures.push_back(entry.path());
        }
        // If the folder cannot be opened, the iterator starts at its end, the loop above does
        // nothing and the reason is left here. The other folders are still imported.
        if (error) {
            tally.fail(folder, "the folder cannot be read: " + error.message());
            continue;
        }
        std::sort(pictures.begin(), pictures.end());
        const auto folderText = folderTextOf(folder);
        for (const auto& picture : pictures)
            importPicture(store, picture, folderText, options, tally);
    }
    return tally.report("imported");
}

} // namespace kelvaro::kvtool
