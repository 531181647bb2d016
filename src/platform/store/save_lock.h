#pragma once
// Keeps a second copy of the game off a save file that one copy is playing on:
// two games writing one file would mix their progress key by key. The lock is
// the kernel's (flock on "<save>.lock"), so a game that dies, even by SIGKILL,
// lets go of it at once.

#include <string>

namespace hex {

class SaveLock {
public:
    SaveLock() = default;
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Takes the lock beside `savePath`. False, with a one-line reason, when
    // another process holds it. When the lock file cannot be made at all (a
    // read-only folder) it holds nothing and returns true: the save itself
    // reports what it can and cannot do.
    bool Take(const std::string& savePath, std::string* why);
    // Lets go of the lock (also done by the destructor).
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace hex
