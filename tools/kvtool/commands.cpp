/*
 * Runs the subcommands that turn the program's file formats into text and back. Each function is
 * one self-contained command: it calls the storage or package code, prints results to standard
 * output as raw text or as one JSON object per line, and sends complaints to standard error
 * through fail and warn. They share no state beyond the standard streams, and the returned number
 * is meant as the process's exit status. Records are printed while the store or package is still
 * being walked, so output may already be out when a command ends in failure.
 */
#include "commands.h"

#include "core/passwordhash.h"
#include "package/packagerecord.h"
#include "storage/codec.h"
#include "storage/descriptionstore.h"
#include "storage/settings.h"
#include "storage/storedtext.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <iterator>

namespace kelvaro::kvtool {

namespace {

constexpr int kFailed = 1;
// Compared with the converted bytes, not with the UTF-8 that was read.
constexpr std::size_t kLongestText = 999;
// Standard input beyond this is no text to encode or decode; it is not read.
constexpr std::size_t kLongestInput = 64 * 1024;
// Damaged package records named one by one; the rest are counted.
constexpr std::size_t kDamagedRecordsNamed = 10;

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Compact JSON escapes line breaks inside values, so one record stays on one output line.
// QJsonObject keeps its keys sorted, so fields come out alphabetically and not in the order the
// callers write them.
void printLine(const QJsonObject& object) {
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

// Gives back the failure status so that a command can report and leave in one statement.
int fail(const std::string& message) {
    std::cerr << "kvtool: " << message << '\n';
    return kFailed;
}

// Prints just as fail does but leaves the exit status to the caller, for trouble that does not end
// the command.
void warn(const std::string& message) {
    std::cerr << "kvtool: " << message << '\n';
}

// Takes the bytes as they come, a final line break included. A short read sets the stream's fail
// state, but gcount still tells how much arrived, and the resize drops the unused zero bytes;
// empty input gives an empty string.
std::string readStandardInput() {
    std::string input(kLongestInput, '\0');
    std::cin.read(input.data(), static_cast<std::streamsize>(input.size()));
    input.resize(static_cast<std::size_t>(std::cin.gcount()));
    return input;
}

} // namespace

int encode() {
    // Conversion comes before the length check because the limit applies to the stored bytes: "é"
    // is two bytes in UTF-8 but one in Windows-1252, so 999 of them still fit.
    const std::string cp1252 = toStoredText(readStandardInput()).bytes;
    if (cp1252.size() > kLongestText) {
        return fail("a text to encode holds at most 999 characters");
    }
    // No line break is added, since it would become part of the stored form.
    std::cout << encodeField(cp1252);
    // Output is buffered, so a full disk or closed pipe may show up only at the flush; testing the
    // stream earlier could report success for lost output.
    return std::cout.flush() ? 0 : fail("cannot write the stored form");
}

int decode() {
    // As a record field is read: blanks around the stored form do not count.
    const std::string input = readStandardInput();
    // For "  ab " first is 2 and the last non-blank is at 3, so 3 - 2 + 1 = 2 characters are kept.
    // Input of blanks alone has no first and becomes the empty string, which keeps npos out of the
    // arithmetic.
    const auto first = input.find_first_not_of(' ');
    const std::string stored = first == std::string::npos
                                   ? std::string()
                                   : input.substr(first, input.find_last_not_of(' ') - first + 1);
    const auto decoded = decodeField(stored);
    if (!decoded) {
        return fail("the input is not a stored field: it does not begin with an encoded length");
    }
    std::cout << fromStoredText(*decoded);
    return std::cout.flush() ? 0 : fail("cannot write the text");
}

int settings(const std::filesystem::path& file) {
    Settings read;
    switch (loadSettings(file, read)) {
    case SettingsLoad::missing:
        return fail("there is no settings file " + file.string());
    case SettingsLoad::damaged:
        return fail("the settings file " + file.string() + " is damaged");
    case SettingsLoad::loaded:
        break;
    }
    // An oversized file has still given usable settings by now, so this only warns and the status
    // stays 0.
    if (settingsOversized(file)) {
        warn("the settings file " + file.string() +
             " is larger than any settings file; only its first record was read");
    }
    printLine({{"seconds", text(read.seconds)},
               {"firstimage", text(read.firstimage)},
               {"loop", text(read.loop)},
               {"password", isPasswordSet(text(read.password)) ? "set" : "not set"},
               {"browser", text(read.browser)},
               {"editor", text(read.editor)}});
    return 0;
}

int store(const std::filesystem::path& dataFolder) {
    std::error_code error;
    if (!std::filesystem::is_directory(dataFolder, error)) {
        return fail("there is no description store " + dataFolder.string());
    }
    // The walk prints each record as it comes and returns the files it stopped reading early,
    // which are named after all the output.
    const auto cut =
        DescriptionStore(dataFolder).forEachRecord([](const DescriptionRecord& record) {
            printLine({{"file_name", text(record.fileName)},
                       {"folder", text(record.folder)},
                       {"description", text(record.description)},
                       {"keywords", text(record.keywords)}});
            return true;
        });
    for (const auto& file : cut) {
        warn("the description file " + file.string() + " holds more than " +
             std::to_string(kMostDescriptionRecords) + " records; only those were read");
    }
    return 0;
}

// Needs all five arguments, which main checks; at() would throw on a shorter list.
int describe(const Arguments& arguments) {
    const DescriptionStore store(arguments.at(0));
    const DescriptionRecord record{arguments.at(1), arguments.at(2), arguments.at(3),
                                   arguments.at(4)};
    // Asked before writing so that an unusable name gets its own explanation, and kept so that the
    // path can be printed afterwards.
    const auto file = store.storeFile(record.fileName);
    if (!file) {
        return fail("\"" + record.fileName +
                    "\" has no store file: a picture name has at least four characters and no "
                    "\"/\"");
    }
    if (const Status written = store.write(record); !written) {
        return fail(written.failure().message);
    }
    printLine({{"store_file", QString::fromStdString(file->string())}});
    return 0;
}

int package(const std::filesystem::path& file) {
    int position = 0;
    std::size_t damaged = 0;
    const auto scan = scanPackage(file, [&](std::string_view raw) {
        // Counts damaged records too, so the position in a warning or in the output is the
        // record's place in the file, starting at 1. The record_no printed below is the number the
        // record itself carries.
        ++position;
        const auto record = decodePackageRecord(raw);
        if (!record) {
            // A damaged file would otherwise bury the good records in messages.
            if (++damaged <= kDamagedRecordsNamed) {
                warn("record " + std::to_string(position) + ": " + record.failure().message);
            }
            return true;
        }
        printLine({{"record", position},
                   {"record_no", record->recordNo},
                   {"image_url", text(record->imageUrl)},
                   {"image_name", text(record->imageName)},
                   {"description", text(record->description)},
                   {"home_url", text(record->homeUrl)},
                   {"allow_save", record->allowSave},
                   {"made_on", text(record->madeOn)},
                   {"creator", text(record->creator)},
                   {"login_required", record->loginRequired},
                   {"mature", record->mature}});
        return true;
    });
    if (!scan) {
        return fail(scan.failure().message);
    }
    // With 12 damaged records, ten were named and this gives the total of 12; with exactly ten,
    // all were named and no total is needed.
    if (damaged > kDamagedRecordsNamed) {
        warn(std::to_string(damaged) + " damaged records in all");
    }
    if (scan->cut) {
        return fail("the package holds more than " + std::to_string(kMostPackageRecords) +
                    " records, more than any package; only those were read");
    }
    // One damaged record is enough for a failure status, even though the good ones were printed.
    return damaged == 0 ? 0 : kFailed;
}

int writeDefaultSettings(const std::filesystem::path& file, const std::string& browser) {
    // The values are matched to the fields of Settings by position, so a change in the order of
    // those fields must be repeated here.
    const Settings defaults{"5", "1", "0", "", browser, ""};
    if (const Status saved = saveSettings(file, defaults); !saved) {
        return fail(saved.failure().message);
    }
    return 0;
}

} // namespace kelvaro::kvtool
