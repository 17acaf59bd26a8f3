/*
 * Creates a uniquely named temporary folder on construction, hands out its path, and deletes it
 * with its contents on destruction. put() is static and writes wherever the caller's path points,
 * so callers join path() with a file name themselves. A failed creation or write prints the
 * system's error and aborts; removal errors are ignored.
 */
#pragma once
// A folder for one fuzz run's files, in memory when the machine has /dev/shm,
// removed when the run ends.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace kelvaro::fuzzing {

class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        // mkdtemp() replaces the six X's in place, so it needs a writable buffer, and pattern
        // holds the real folder name only after the call.
        std::string pattern = (base / "kelvaro-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    // A copy would delete the same folder when the first of the two is destroyed.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Empties the folder, keeping the folder itself.
    void clear() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }

    static void put(const std::filesystem::path& file, std::string_view bytes) {
        // O_TRUNC drops the tail of a longer earlier input when a name is reused. Empty input
        // passes the check below with 0 bytes written and leaves an empty file.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::perror(file.c_str());
            std::abort();
        }
        ::close(fd);
    }

private:
    std::filesystem::path path_;
};

} // namespace kelvaro::fuzzing
