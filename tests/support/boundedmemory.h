#pragma once
// Runs a piece of a test in a child process whose address space may grow by only
// so much, so that a read that allocates a file's whole size fails there.

#include <functional>

#include <cstddef>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvaro::testing {

// Sanitizers reserve terabytes of address space up front: no limit can be set.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

inline std::size_t addressSpaceInUse() {
    std::ifstream status("/proc/self/statm");
    std::size_t pages = 0;
    status >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Whether `body` returns true in a child that may map at most `extra` bytes more
// than this process has now. A failed allocation there ends the child.
inline bool holdsWithin(std::size_t extra, const std::function<bool()>& body) {
    const std::size_t limit = addressSpaceInUse() + extra;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_AS, &bound);
        bool held = false;
        try {
            held = body();
        } catch (...) {
        }
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace kelvaro::testing
