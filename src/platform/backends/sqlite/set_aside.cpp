#include "platform/backends/sqlite/set_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace hex {
namespace {

// Companions that belong to the main file: a -wal left beside a new database
// would be replayed into it, so none may stay behind.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
constexpr int kMaxAttempts = 1000;

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// rename that fails with EEXIST instead of replacing `to`.
bool MoveNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link is just as exclusive.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0;
}

}  // namespace

std::string SetAsideDamagedFile(const std::string& path, std::string& error) {
    const std::string base = path + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        bool taken = Exists(target);
        for (const char* suffix : kCompanions) taken = taken || Exists(target + suffix);
        if (taken) continue;
        if (!MoveNoReplace(path, target)) {
            if (errno == EEXIST) continue;
            error = std::strerror(errno);
            return {};
        }
        for (const char* suffix : kCompanions) {
            const std::string companion = path + suffix;
            if (Exists(companion) && !MoveNoReplace(companion, target + suffix)) {
                error = companion + " stayed behind: " + std::strerror(errno);
                return {};
            }
        }
        return target;
    }
    error = "every name like " + base + " is taken";
    return {};
}

}  // namespace hex
