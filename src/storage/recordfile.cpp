#include "storage/recordfile.h"

#include "storage/codec.h"
#include "storage/failures.h"
#include "storage/leftovers.h"
#include "storage/storedtext.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro {

namespace {

constexpr char kBlank = ' ';
// The text a field holds after its three-digit length.
constexpr std::size_t kTextFieldCapacity = kTextFieldWidth - 3;
// Reading a block at a time keeps memory small whatever a file's size.
constexpr std::size_t kReadBlock = 1 << 20;
// Qt shows bytes that are not UTF-8 in a file name as U+FFFD, and a name shown
// so no longer finds the file on disk.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Closes a POSIX file descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now, so that a failing close can be reported.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

Failure failureFromErrno(FileFailure number, const std::string& what,
                         const std::filesystem::path& file) {
    if (errno == ENOENT && file.native().find(kReplacementCharacter) != std::string::npos) {
        return Failure{number, what + " " + file.string() +
                                   ": the file's name is not valid UTF-8 text, so the file "
                                   "cannot be found by it. Rename the file to open it."};
    }
    return Failure{number, what + " " + file.string() + ": " + std::strerror(errno)};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    // Makes the rename itself durable. Some file systems refuse to sync a folder;
    // the new content is already safely in place by then, so that is not a failure.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

} // namespace

void writeTextField(std::string& record, std::size_t offset, std::string_view utf8) {
    const std::string stored = encodeField(toStoredText(utf8, kTextFieldCapacity).bytes);
    const std::size_t kept = std::min(stored.size(), kTextFieldWidth);
    record.replace(offset, kept, stored, 0, kept);
    std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(offset + kept), kTextFieldWidth - kept,
                kBlank);
}

std::optional<std::string> readTextField(std::string_view record, std::size_t offset) {
    if (offset >= record.size()) {
        return std::nullopt;
    }
    std::string_view field = record.substr(offset, kTextFieldWidth);
    const auto first = field.find_first_not_of(kBlank);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    field = field.substr(first, field.find_last_not_of(kBlank) - first + 1);
    auto text = decodeField(field);
    if (!text) {
        return std::nullopt;
    }
    return fromStoredText(*text);
}

std::string asStored(std::string_view utf8) {
    std::string field(kTextFieldWidth, kBlank);
    writeTextField(field, 0, utf8);
    return readTextField(field, 0).value_or(std::string());
}

bool fitsTextField(std::string_view utf8) {
    const StoredText stored = toStoredText(utf8, kTextFieldCapacity);
    // A text filling the field has no filler after it, so trailing blanks would
    // be taken for the field's padding.
    return stored.whole &&
           (stored.bytes.size() + 3 < kStoredFieldLength || !stored.bytes.ends_with(kBlank));
}

void writeInt16(std::string& record, std::size_t offset, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    record[offset] = static_cast<char>(bits & 0xff);
    record[offset + 1] = static_cast<char>(bits >> 8);
}

std::int16_t readInt16(std::string_view record, std::size_t offset) {
    const auto low = static_cast<unsigned char>(record[offset]);
    const auto high = static_cast<unsigned char>(record[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

void writeFlag(std::string& record, std::size_t offset, bool value) {
    writeInt16(record, offset, value ? -1 : 0);
}

bool readFlag(std::string_view record, std::size_t offset) {
    return readInt16(record, offset) != 0;
}

Outcome<std::string> readFileBytes(const std::filesystem::path& file, std::size_t maxBytes) {
    std::string bytes;
    if (auto status = readFileInto(file, bytes, maxBytes); !status) {
        return status.failure();
    }
    return bytes;
}

Status readFileInto(const std::filesystem::path& file, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return failureFromErrno(errno == ENOENT ? FileFailure::fileNotFound
                                                : FileFailure::cannotOpen,
                                "Cannot open", file);
    }
    // Reads straight into the caller's buffer, sized by what the file says it
    // holds; a file that grows meanwhile is still read to its end.
    struct stat info {};
    const std::size_t expected = ::fstat(fd.get(), &info) == 0 && info.st_size > 0
                                     ? static_cast<std::size_t>(info.st_size)
                                     : 0;
    std::size_t filled = 0;
    bytes.resize(std::min(expected, maxBytes - 1) + 1);
    for (;;) {
        if (filled == maxBytes) {
            return succeeded();
        }
        if (filled == bytes.size()) {
            bytes.resize(std::min(2 * bytes.size(), maxBytes));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            bytes.resize(filled);
            if (got < 0) {
                return failureFromErrno(FileFailure::cannotOpen, "Cannot read", file);
            }
            return succeeded();
        }
        filled += static_cast<std::size_t>(got);
    }
}

Outcome<RecordScan> scanRecords(const std::filesystem::path& file, std::size_t recordLength,
                                std::size_t maxRecords,
                                const std::function<bool(std::string_view)>& visit) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return failureFromErrno(errno == ENOENT ? FileFailure::fileNotFound
                                                : FileFailure::cannotOpen,
                                "Cannot open", file);
    }
    // A block of whole records, no larger than the file needs: most store files
    // hold a record or two, and filling a full block for each would cost more
    // than reading them.
    std::size_t perBlock = std::max<std::size_t>(1, kReadBlock / recordLength);
    struct stat status {};
    if (::fstat(fd.get(), &status) == 0 && status.st_size >= 0)
        perBlock = std::min(perBlock, static_cast<std::size_t>(status.st_size) / recordLength + 1);
    std::string block(perBlock * recordLength, '\0');
    RecordScan scan;
    std::size_t filled = 0;
    for (;;) {
        const ssize_t got = ::read(fd.get(), block.data() + filled, block.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failureFromErrno(FileFailure::cannotOpen, "Cannot read", file);
        }
        filled += static_cast<std::size_t>(got);
        // Whole records go to the visitor; a partial one waits for the next read.
        const std::size_t whole = filled / recordLength;
        for (std::size_t i = 0; i < whole; ++i) {
            if (scan.records == maxRecords) {
                scan.cut = true;
                return scan;
            }
            ++scan.records;
            if (!visit(std::string_view(block).substr(i * recordLength, recordLength))) {
                return scan;
            }
        }
        if (got == 0) {
            return scan;
        }
        const std::size_t rest = filled - whole * recordLength;
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(whole * recordLength), rest,
                    block.begin());
        filled = rest;
    }
}

Outcome<Records> readRecords(const std::filesystem::path& file, std::size_t recordLength,
                             std::size_t maxRecords) {
    Records records;
    auto scan = scanRecords(file, recordLength, maxRecords, [&](std::string_view record) {
        records.list.emplace_back(record);
        return true;
    });
    if (!scan) {
        return scan.failure();
    }
    records.cut = scan->cut;
    return records;
}

Status writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    // Replacing by rename would not ask the file itself; a file the user may not
    // write stays as it is, as it would with a write in place.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) {
        return failureFromErrno(FileFailure::readOnly, "Cannot write", file);
    }
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // A hidden name without the final extension, so that no scan of the folder
    // ever takes a half-written temporary file for one of its own.
    const std::string stem = temporaryStem(file);
    std::filesystem::path temporary;
    int created = -1;
    std::mt19937 names{std::random_device{}()};
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temporary = folder / (stem + std::to_string(names()));
        // 0666 lets the umask decide the mode of a file that is new.
        created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created < 0 && errno != EEXIST) {
            break;
        }
    }
    Descriptor fd(created);
    if (fd.get() < 0) {
        return failureFromErrno(FileFailure::cannotWrite, "Cannot create a file beside", file);
    }
    auto fail = [&](const char* what) {
        Failure failed = failureFromErrno(FileFailure::cannotWrite, what, file);
        ::unlink(temporary.c_str());
        return failed;
    };

    // A replaced file keeps its mode.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        return fail("Cannot write");
    }
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        return fail("Cannot write");
    }
    if (!fd.close()) {
        return fail("Cannot write");
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return fail("Cannot replace");
    }
    syncFolder(folder);
    return succeeded();
}

} // namespace kelvaro
