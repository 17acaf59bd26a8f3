#include "commands.h"

#include "options/passwordhash.h"
#include "package/packagerecord.h"
#include "storage/codec.h"
#include "storage/cp1252.h"
#include "storage/descriptionstore.h"
#include "storage/settings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <iterator>

namespace kelvaro::kvtool {

namespace {

constexpr int kFailed = 1;
constexpr std::size_t kLongestText = 999;

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

void printLine(const QJsonObject& object) {
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

int fail(const std::string& message) {
    std::cerr << "kvtool: " << message << '\n';
    return kFailed;
}

std::string readStandardInput() {
    return std::string(std::istreambuf_iterator<char>(std::cin), {});
}

} // namespace

int encode() {
    const std::string cp1252 = toCp1252(readStandardInput());
    if (cp1252.size() > kLongestText) {
        return fail("a text to encode holds at most 999 characters");
    }
    std::cout << encodefield(cp1252);
    return std::cout.flush() ? 0 : fail("cannot write the stored form");
}

int decode() {
    // As a record field is read: blanks around the stored form do not count.
    const std::string input = readStandardInput();
    const auto first = input.find_first_not_of(' ');
    const std::string stored = first == std::string::npos
                                   ? std::string()
                                   : input.substr(first, input.find_last_not_of(' ') - first + 1);
    const auto decoded = decodefield(stored);
    if (!decoded) {
        return fail("the input is not a stored field: it does not begin with an encoded length");
    }
    std::cout << fromCp1252(*decoded);
    return std::cout.flush() ? 0 : fail("cannot write the text");
}

int settings(const std::filesystem::path& file) {
    Settings read;
    switch (loadsettings(file, read)) {
    case SettingsLoad::missing:
        return fail("there is no settings file " + file.string());
    case SettingsLoad::damaged:
        return fail("the settings file " + file.string() + " is damaged");
    case SettingsLoad::loaded:
        break;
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
    DescriptionStore(dataFolder).forEachRecord([](const DescriptionRecord& record) {
        printLine({{"file_name", text(record.fileName)},
                   {"folder", text(record.folder)},
                   {"description", text(record.description)},
                   {"keywords", text(record.keywords)}});
        return true;
    });
    return 0;
}

int describe(const Arguments& arguments) {
    const DescriptionStore store(arguments.at(0));
    const DescriptionRecord record{arguments.at(1), arguments.at(2), arguments.at(3),
                                   arguments.at(4)};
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
    const auto records = readPackageRecords(file);
    if (!records) {
        return fail(records.failure().message);
    }
    int status = 0;
    int position = 0;
    for (const std::string& raw : *records) {
        ++position;
        const auto record = decodePackageRecord(raw);
        if (!record) {
            status = fail("record " + std::to_string(position) + ": " + record.failure().message);
            continue;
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
    }
    return status;
}

int writeDefaultSettings(const std::filesystem::path& file, const std::string& browser) {
    const Settings defaults{"5", "1", "0", "", browser, ""};
    if (const Status saved = savesettings(file, defaults); !saved) {
        return fail(saved.failure().message);
    }
    return 0;
}

} // namespace kelvaro::kvtool
