#include "in_process_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "support/vfs_shim.h"

namespace hex::fuzz {
namespace {

struct File;

// A write-ahead log's index: its regions and the locks on its slots.
struct Shm {
    std::vector<std::unique_ptr<char[]>> regions;
    int regionSize = 0;
    int users = 0;
    int shared[SQLITE_SHM_NLOCK] = {};
    const File* exclusive[SQLITE_SHM_NLOCK] = {};
};

// What the connections of the process share of one file: its lock and its index.
struct Inode {
    int level = SQLITE_LOCK_NONE;  // the strongest lock held on it
    int shared = 0;                // files that hold at least a shared lock
    int users = 0;
    Shm shm;
};

// An open file of the layer; the default layer's own file follows it in memory.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    std::string key;  // empty for a file without a name (only this handle uses it)
    std::shared_ptr<Inode> inode;
    int level = SQLITE_LOCK_NONE;
    bool readOnly = false;       // opened for reading only
    bool mapped = false;         // uses the index
    unsigned sharedMask = 0;     // index slots it holds shared
    unsigned exclusiveMask = 0;  // and exclusive
};

struct State {
    std::mutex mutex;
    test::VfsShim shim;
    std::map<std::string, std::weak_ptr<Inode>> inodes;
};

State& Global() {
    // Never destroyed: SQLite keeps the registration for the life of the process.
    static State* state = new State();
    return *state;
}

File& Of(sqlite3_file* f) {
    return *reinterpret_cast<File*>(f);
}

// The rules of SQLite's default layer between the connections of one process.
int LockLocked(File& file, int level) {
    Inode& inode = *file.inode;
    if (file.level >= level) return SQLITE_OK;
    // The default layer takes a write lock of the system for what is stronger
    // than shared, which a file opened for reading cannot have.
    if (file.readOnly && level > SQLITE_LOCK_SHARED) return SQLITE_IOERR_LOCK;
    // Another file's pending or exclusive lock keeps every new lock out; any
    // other's lock keeps out what is stronger than shared.
    if (file.level != inode.level &&
        (inode.level >= SQLITE_LOCK_PENDING || level > SQLITE_LOCK_SHARED)) {
        return SQLITE_BUSY;
    }
    if (level == SQLITE_LOCK_SHARED) {
        ++inode.shared;
        file.level = SQLITE_LOCK_SHARED;
        if (inode.level < SQLITE_LOCK_SHARED) inode.level = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (level == SQLITE_LOCK_EXCLUSIVE && inode.shared > 1) {
        // Other files still read: this one waits as the pending writer.
        file.level = SQLITE_LOCK_PENDING;
        inode.level = SQLITE_LOCK_PENDING;
        return SQLITE_BUSY;
    }
    file.level = level;
    inode.level = level;
    return SQLITE_OK;
}

int UnlockLocked(File& file, int level) {
    Inode& inode = *file.inode;
    if (file.level <= level) return SQLITE_OK;
    if (file.level > SQLITE_LOCK_SHARED) inode.level = SQLITE_LOCK_SHARED;
    if (level == SQLITE_LOCK_NONE) {
        if (--inode.shared == 0) inode.level = SQLITE_LOCK_NONE;
    }
    file.level = level;
    return SQLITE_OK;
}

int Lock(sqlite3_file* f, int level) {
    std::lock_guard<std::mutex> lock(Global().mutex);
    return LockLocked(Of(f), level);
}

int Unlock(sqlite3_file* f, int level) {
    std::lock_guard<std::mutex> lock(Global().mutex);
    return UnlockLocked(Of(f), level);
}

int CheckReservedLock(sqlite3_file* f, int* out) {
    std::lock_guard<std::mutex> lock(Global().mutex);
    *out = Of(f).inode->level > SQLITE_LOCK_SHARED ? 1 : 0;
    return SQLITE_OK;
}

void ReleaseShmLocks(File& file, unsigned mask) {
    Shm& shm = file.inode->shm;
    for (int i = 0; i < SQLITE_SHM_NLOCK; ++i) {
        const unsigned bit = 1u << i;
        if (!(mask & bit)) continue;
        if (file.sharedMask & bit) --shm.shared[i];
        if (file.exclusiveMask & bit) shm.exclusive[i] = nullptr;
    }
    file.sharedMask &= ~mask;
    file.exclusiveMask &= ~mask;
}

int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    std::lock_guard<std::mutex> lock(Global().mutex);
    File& file = Of(f);
    Shm& shm = file.inode->shm;
    if (!file.mapped) {
        file.mapped = true;
        ++shm.users;
    }
    if (shm.regionSize == 0) shm.regionSize = size;
    if (size != shm.regionSize || region < 0) return SQLITE_IOERR_SHMMAP;
    const size_t wanted = static_cast<size_t>(region) + 1;
    if (shm.regions.size() < wanted) {
        if (!extend) {
            *out = nullptr;
            return SQLITE_OK;
        }
        while (shm.regions.size() < wanted) {
            shm.regions.emplace_back(new (std::nothrow) char[static_cast<size_t>(size)]());
            if (!shm.regions.back()) {
                shm.regions.pop_back();
                return SQLITE_IOERR_NOMEM;
            }
        }
    }
    *out = shm.regions[static_cast<size_t>(region)].get();
    return SQLITE_OK;
}

int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    std::lock_guard<std::mutex> lock(Global().mutex);
    File& file = Of(f);
    Shm& shm = file.inode->shm;
    if (offset < 0 || n < 1 || offset + n > SQLITE_SHM_NLOCK) return SQLITE_IOERR_SHMLOCK;
    const unsigned mask = ((1u << (offset + n)) - 1) & ~((1u << offset) - 1);
    if (flags & SQLITE_SHM_UNLOCK) {
        ReleaseShmLocks(file, mask);
        return SQLITE_OK;
    }
    if (flags & SQLITE_SHM_SHARED) {
        for (int i = offset; i < offset + n; ++i) {
            if (!(file.sharedMask & (1u << i)) && shm.exclusive[i] && shm.exclusive[i] != &file) {
                return SQLITE_BUSY;
            }
        }
        for (int i = offset; i < offset + n; ++i) {
            if (file.sharedMask & (1u << i)) continue;
            ++shm.shared[i];
            file.sharedMask |= 1u << i;
        }
        return SQLITE_OK;
    }
    for (int i = offset; i < offset + n; ++i) {
        const bool ownShared = (file.sharedMask & (1u << i)) != 0;
        if ((shm.exclusive[i] && shm.exclusive[i] != &file) ||
            shm.shared[i] > (ownShared ? 1 : 0)) {
            return SQLITE_BUSY;
        }
    }
    for (int i = offset; i < offset + n; ++i) shm.exclusive[i] = &file;
    file.exclusiveMask |= mask;
    return SQLITE_OK;
}

void ShmBarrier(sqlite3_file*) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    std::lock_guard<std::mutex> lock(Global().mutex);
}

void UnmapLocked(File& file) {
    if (!file.mapped) return;
    ReleaseShmLocks(file, ~0u);
    file.mapped = false;
    Shm& shm = file.inode->shm;
    // The last user lets go: the next first connection starts the index
    // again from the log, as it would with the -shm file.
    if (--shm.users == 0) shm = Shm();
}

int ShmUnmap(sqlite3_file* f, int /*deleteFlag*/) {
    std::lock_guard<std::mutex> lock(Global().mutex);
    UnmapLocked(Of(f));
    return SQLITE_OK;
}

int Close(sqlite3_file* f) {
    File& file = Of(f);
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        UnmapLocked(file);
        UnlockLocked(file, SQLITE_LOCK_NONE);
        if (--file.inode->users == 0 && !file.key.empty()) Global().inodes.erase(file.key);
    }
    const int rc = file.real->pMethods ? file.real->pMethods->xClose(file.real) : SQLITE_OK;
    file.~File();
    return rc;
}

int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    File& file = Of(f);
    return file.real->pMethods->xRead(file.real, out, amount, offset);
}

int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    File& file = Of(f);
    return file.real->pMethods->xWrite(file.real, data, amount, offset);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    File& file = Of(f);
    return file.real->pMethods->xTruncate(file.real, size);
}

// The writes are in the system's hands already; only a power cut would lose them.
int Sync(sqlite3_file*, int) {
    return SQLITE_OK;
}

int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    File& file = Of(f);
    if (file.real->pMethods->iVersion < 3 || !file.real->pMethods->xFetch) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return file.real->pMethods->xFetch(file.real, offset, amount, out);
}

int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* at) {
    File& file = Of(f);
    if (file.real->pMethods->iVersion < 3 || !file.real->pMethods->xUnfetch) return SQLITE_OK;
    return file.real->pMethods->xUnfetch(file.real, offset, at);
}

using Calls = test::PassOnFile<File>;

const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     Calls::FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     Calls::FileControl,
                                     Calls::SectorSize,
                                     Calls::DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    State& s = *static_cast<State*>(vfs->pAppData);
    File* file = new (f) File{};
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    int opened = 0;
    sqlite3_vfs* real = s.shim.real;
    const int rc = real->xOpen(real, name, file->real, flags, &opened);
    if (outFlags) *outFlags = opened;
    if (rc != SQLITE_OK) {
        file->~File();
        return rc;
    }
    file->base.pMethods = &kMethods;
    file->readOnly = (opened & SQLITE_OPEN_READONLY) != 0;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (name) {
        file->key = name;
        std::weak_ptr<Inode>& shared = s.inodes[file->key];
        file->inode = shared.lock();
        if (!file->inode) {
            file->inode = std::make_shared<Inode>();
            shared = file->inode;
        }
    } else {
        file->inode = std::make_shared<Inode>();
    }
    ++file->inode->users;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int /*syncDir*/) {
    sqlite3_vfs* real = test::RealOf(vfs);
    return real->xDelete(real, name, 0);
}

}  // namespace

void InstallInProcessVfs() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        State& s = Global();
        test::PassOn(s.shim, "hexland-in-process", static_cast<int>(sizeof(File)), &s);
        sqlite3_vfs& v = s.shim.vfs;
        v.xOpen = Open;
        v.xDelete = Delete;
        sqlite3_vfs_register(&v, 1);
    });
}

}  // namespace hex::fuzz
