#include "storage/recordfile.h"

#include "storage/codec.h"
#include "storage/cp1252.h"
#include "storage/failures.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro {

namespace {

constexpr char kBlank = ' ';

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

Failure failureFromErrno(int number, const std::string& what, const std::filesystem::path& file) {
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
    const std::string stored = encodefield(toCp1252(utf8));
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
    auto text = decodefield(field);
    if (!text) {
        return std::nullopt;
    }
    return fromCp1252Moved(std::move(*text));
}

std::string asStored(std::string_view utf8) {
    std::string field(kTextFieldWidth, kBlank);
    writeTextField(field, 0, utf8);
    return readTextField(field, 0).value_or(std::string());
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

Outcome<std::string> readFileBytes(const std::filesystem::path& file) {
    std::string bytes;
    if (auto status = readFileInto(file, bytes); !status) {
        return status.failure();
    }
    return bytes;
}

Status readFileInto(const std::filesystem::path& file, std::string& bytes) {
    bytes.clear();
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return failureFromErrno(errno == ENOENT ? failure::fileNotFound : failure::cannotOpen,
                                "Cannot open", file);
    }
    // Reads straight into the caller's buffer, sized by what the file says it
    // holds; a file that grows meanwhile is still read to its end.
    struct stat info {};
    const std::size_t expected = ::fstat(fd.get(), &info) == 0 && info.st_size > 0
                                     ? static_cast<std::size_t>(info.st_size)
                                     : 0;
    std::size_t filled = 0;
    bytes.resize(expected + 1);
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(2 * bytes.size());
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            bytes.resize(filled);
            if (got < 0) {
                return failureFromErrno(failure::cannotOpen, "Cannot read", file);
            }
            return succeeded();
        }
        filled += static_cast<std::size_t>(got);
    }
}

Outcome<std::vector<std::string>> readRecords(const std::filesystem::path& file,
                                              std::size_t recordLength) {
    auto bytes = readFileBytes(file);
    if (!bytes) {
        return bytes.failure();
    }
    std::vector<std::string> records;
    const std::string_view all = *bytes;
    for (std::size_t at = 0; at + recordLength <= all.size(); at += recordLength) {
        records.emplace_back(all.substr(at, recordLength));
    }
    return records;
}

Status writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    // Replacing by rename would not ask the file itself; a file the user may not
    // write stays as it is, as it would with a write in place.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) {
        return failureFromErrno(failure::readOnly, "Cannot write", file);
    }
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // A hidden name without the final extension, so that no scan of the folder
    // ever takes a half-written temporary file for one of its own.
    const std::string stem = "." + file.filename().string() + ".";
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
        return failureFromErrno(failure::cannotWrite, "Cannot create a file beside", file);
    }
    auto fail = [&](const char* what) {
        Failure failed = failureFromErrno(failure::cannotWrite, what, file);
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
