/*
 * Holds an exclusive flock through an open descriptor, with fd_ at -1 while nothing is held.
 */
#include "platform/store/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace hex {

SaveLock::~SaveLock() {
    Release();
}

bool SaveLock::Take(const std::string& savePath, std::string* why) {
    // Any earlier lock goes first, so its descriptor is not leaked.
    Release();
    const std::string path = savePath + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        // Other flock errors let the game run unlocked, so true does not imply held().
        if (!taken) return true;
        if (why) *why = "another hexland is playing on " + savePath + "; close it first";
        return false;
    }
    fd_ = fd;
    return true;
}

void SaveLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace hex
