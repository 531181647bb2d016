/*
 * SQLite's writes, truncations, syncs and deletions are counted here, and carried out on the
 * default layer's files only while the power holds. Each named file has a Record: its contents at
 * the last sync, and the list of changes since, which a sync folds in. Recover() builds each file
 * again from that Record, choosing which of the listed changes survive, and overwrites the real
 * file with the result. The open files reach one State, shared under one mutex, through the
 * pointer put in the registration. Connections must be closed before Recover(), and a file opened
 * afterwards starts with a fresh Record.
 */
#include "support/power_loss_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "support/vfs_shim.h"

namespace hex::power_loss {

const char* NameOf(Loss loss) {
    switch (loss) {
        case Loss::DropAll:
            return "unsynced writes dropped";
        case Loss::KeepSome:
            return "some unsynced pieces kept";
        case Loss::Reorder:
            return "unsynced pieces reordered and cut";
        case Loss::KeepAll:
            return "unsynced writes all kept";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

namespace {

// A write (`data` at `offset`) or a truncation (to `offset` bytes) not yet synced.
struct Op {
    int64_t offset = 0;
    std::string data;
    bool truncate = false;
};

// What the layer knows of one file.
struct Record {
    std::string path;
    std::string durable;      // the contents at the last sync
    std::vector<Op> pending;  // since then, in the order they were made
    // Runs ahead of durable.size() while growth is unsynced; Write and Truncate measure the use of
    // free space against it.
    int64_t size = 0;         // the size the running system sees
};

// Replays one change on contents held in memory. A write past the end fills the gap with zeros:
// two bytes at offset 5 of a 3-byte file give 7 bytes, with bytes 3 and 4 zero.
void Apply(std::string& bytes, const Op& op) {
    if (op.truncate) {
        bytes.resize(static_cast<size_t>(op.offset));
        return;
    }
    const size_t end = static_cast<size_t>(op.offset) + op.data.size();
    if (bytes.size() < end) bytes.resize(end, '\0');
    std::memcpy(bytes.data() + op.offset, op.data.data(), op.data.size());
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unsynced operations cut at piece boundaries.
std::vector<Op> Pieces(const std::vector<Op>& pending) {
    // Boundaries are multiples of kPieceBytes in the file, not counted from the start of the
    // write: 1000 bytes at offset 300 become pieces of 212, 512 and 276 bytes. Truncations stay
    // whole, in their place in the order.
    std::vector<Op> pieces;
    for (const Op& op : pending) {
        if (op.truncate) {
            pieces.push_back(op);
            continue;
        }
        int64_t at = op.offset;
        const int64_t end = op.offset + static_cast<int64_t>(op.data.size());
        while (at < end) {
            // The next boundary lies strictly above `at` (from 512 it is 1024), so the loop moves
            // on even when a write starts on a boundary.
            const int64_t next =
                std::min(end, (at / PowerLossVfs::kPieceBytes + 1) * PowerLossVfs::kPieceBytes);
            pieces.push_back({at,
                              op.data.substr(static_cast<size_t>(at - op.offset),
                                             static_cast<size_t>(next - at)),
                              false});
            at = next;
        }
    }
    return pieces;
}

// The file as the disk holds it after a loss of kind `loss`.
std::string AfterLoss(const Record& record, Loss loss, std::mt19937_64& rng) {
    std::string bytes = record.durable;
    std::vector<Op> pieces = Pieces(record.pending);
    switch (loss) {
        case Loss::DropAll:
            break;
        case Loss::KeepAll:
            for (const Op& p : pieces) Apply(bytes, p);
            break;
        // The pieces kept are applied in their first order, so where two overlap the later one
        // wins. Truncations face the same coin toss as writes.
        case Loss::KeepSome:
            for (const Op& p : pieces) {
                if (rng() % 2 == 0) Apply(bytes, p);
            }
            break;
        case Loss::Reorder: {
            // Writes between two truncations land in any order; a truncation
            // stays between what came before it and what came after.
            auto begin = pieces.begin();
            // With pieces A B T C D, where T is a truncation, this shuffles A with B and C with D,
            // and T stays third.
            while (begin != pieces.end()) {
                auto end =
                    std::find_if(begin, pieces.end(), [](const Op& p) { return p.truncate; });
                std::shuffle(begin, end, rng);
                begin = end == pieces.end() ? end : end + 1;
            }
            // The + 1 lets the count run from none to all of the pieces, and keeps the divisor
            // above zero when nothing is pending.
            const size_t landed = static_cast<size_t>(rng() % (pieces.size() + 1));
            for (size_t i = 0; i < landed; ++i) Apply(bytes, pieces[i]);
            break;
        }
    }
    return bytes;
}

}  // namespace

struct PowerLossVfs::State {
    mutable std::mutex mutex;
    test::VfsShim shim;
    // Keyed by the name SQLite opens. The pointers are shared so that a file deleted while open
    // keeps its Record until it is closed.
    std::map<std::string, std::shared_ptr<Record>> files;
    bool lost = false;
    long loseAt = 0;
    long operations = 0;
    // Negative means no limit is kept here; 0 is a full disk.
    int64_t freeSpace = -1;
    int open = 0;
    Counts counts;

    // Counts one operation; false when the power is gone or goes with it.
    bool Tick() {
        // Operations tried after the loss are not counted. The caller holds the mutex.
        if (lost) return false;
        ++operations;
        // With loseAt 3, two operations succeed and the third fails, taking the power with it.
        if (loseAt > 0 && operations >= loseAt) lost = true;
        return !lost;
    }
};

namespace {

using State = PowerLossVfs::State;

// An open file of the layer; the default layer's own file follows it in memory.
struct File {
    // Must stay first: SQLite hands back a pointer to this member, and Of() casts it to the whole
    // File.
    sqlite3_file base;
    State* state;
    std::shared_ptr<Record> record;  // null for files without a name (temporary ones)
    // Points just past this File, into the same block of SQLite's memory, so it is never freed on
    // its own.
    sqlite3_file* real;
};

File& Of(sqlite3_file* f) {
    return *reinterpret_cast<File*>(f);
}

// Closing is not counted and works with the power gone; otherwise the open count could not fall to
// zero and Recover() would keep refusing.
int Close(sqlite3_file* f) {
    File& file = Of(f);
    const int rc = file.real->pMethods ? file.real->pMethods->xClose(file.real) : SQLITE_OK;
    {
        std::lock_guard<std::mutex> lock(file.state->mutex);
        --file.state->open;
    }
    // SQLite owns the memory, so just the destructor runs, to let go of the Record. Nothing may
    // touch `file` after this.
    file.~File();
    return rc;
}

// Reads come from the real file, which already holds the unsynced writes, so the running system
// sees its own changes, even after the loss.
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    File& file = Of(f);
    return file.real->pMethods->xRead(file.real, out, amount, offset);
}

int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    File& file = Of(f);
    State& s = *file.state;
    // Held across the real write too, so that the order of `pending` is the order in which the
    // file changed.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Tick()) return SQLITE_IOERR_WRITE;
    if (!file.record) return file.real->pMethods->xWrite(file.real, data, amount, offset);
    Record& r = *file.record;
    // Only bytes past the present end need space: 1024 bytes at offset 3584 of a 4096-byte file
    // grow it by 512, and a write inside the file by 0.
    const int64_t growth = std::max<int64_t>(0, offset + amount - r.size);
    if (s.freeSpace >= 0 && growth > s.freeSpace) {
        ++s.counts.full;
        return SQLITE_FULL;
    }
    // The account changes only once the real write has succeeded, so a failed one leaves no trace
    // in it.
    const int rc = file.real->pMethods->xWrite(file.real, data, amount, offset);
    if (rc != SQLITE_OK) return rc;
    if (s.freeSpace >= 0) s.freeSpace -= growth;
    r.size += growth;
    r.pending.push_back(
        {offset, std::string(static_cast<const char*>(data), static_cast<size_t>(amount)), false});
    ++s.counts.writes;
    return SQLITE_OK;
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    File& file = Of(f);
    State& s = *file.state;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Tick()) return SQLITE_IOERR_TRUNCATE;
    const int rc = file.real->pMethods->xTruncate(file.real, size);
    if (rc != SQLITE_OK || !file.record) return rc;
    Record& r = *file.record;
    // Has to come before r.size is replaced: cutting 8192 bytes to 4096 gives 4096 back.
    if (s.freeSpace >= 0 && size < r.size) s.freeSpace += r.size - size;
    r.size = size;
    r.pending.push_back({size, {}, true});
    return SQLITE_OK;
}

int Sync(sqlite3_file* f, int flags) {
    File& file = Of(f);
    State& s = *file.state;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Tick()) return SQLITE_IOERR_FSYNC;
    // The layer's own account decides what is on the disk, so the system is
    // not asked to sync: that would only slow the tests down. Files without a
    // name are SQLite's temporary ones, which no sync concerns.
    (void)flags;
    if (!file.record) return SQLITE_OK;
    Record& r = *file.record;
    // Applied in the order made, so later writes cover earlier ones. Clearing the list then puts
    // these changes out of reach of a later loss.
    for (const Op& op : r.pending) Apply(r.durable, op);
    r.pending.clear();
    ++s.counts.syncs;
    return SQLITE_OK;
}

using Calls = test::PassOnFile<File>;

// Version 2: the shared-memory index of a write-ahead log, and no memory
// mapping of the file (every read goes through Read).
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     Calls::FileSize,
                                     Calls::Lock,
                                     Calls::Unlock,
                                     Calls::CheckReservedLock,
                                     Calls::FileControl,
                                     Calls::SectorSize,
                                     Calls::DeviceCharacteristics,
                                     Calls::ShmMap,
                                     Calls::ShmLock,
                                     Calls::ShmBarrier,
                                     Calls::ShmUnmap,
                                     nullptr,
                                     nullptr};

State& StateOf(sqlite3_vfs* vfs) {
    return *static_cast<State*>(vfs->pAppData);
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    State& s = StateOf(vfs);
    // SQLite supplies raw memory of the size PassOn registered, room for this File and the default
    // layer's after it. The File must be constructed there before its shared pointer can be
    // assigned.
    File* file = new (f) File{};
    // SQLite calls xClose when this is set, even after a failed open, so it stays null until the
    // default layer's open has succeeded.
    file->base.pMethods = nullptr;
    file->state = &s;
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    const int rc = s.shim.real->xOpen(s.shim.real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        file->~File();
        return rc;
    }
    file->base.pMethods = &kMethods;
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.open;
    if (name) {
        // Opening a known name again takes up the same Record, so changes left unsynced by an
        // earlier or parallel open are still at risk.
        std::shared_ptr<Record>& record = s.files[name];
        if (!record) {
            // Whatever the file holds when first met is on the disk for sure.
            record = std::make_shared<Record>();
            record->path = name;
            record->durable = ReadAll(name);
            record->size = static_cast<int64_t>(record->durable.size());
        }
        file->record = record;
    }
    return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    State& s = StateOf(vfs);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Tick()) return SQLITE_IOERR_DELETE;
    const int rc = s.shim.real->xDelete(s.shim.real, name, syncDir);
    // A file found missing is forgotten too. Dropping the Record keeps Recover() from writing a
    // deleted file back, and a new file of that name starts afresh.
    if (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT) {
        auto it = s.files.find(name);
        if (it != s.files.end()) {
            if (s.freeSpace >= 0) s.freeSpace += it->second->size;
            s.files.erase(it);
        }
    }
    return rc;
}

}  // namespace

PowerLossVfs::PowerLossVfs() : state_(std::make_unique<State>()) {
    State& s = *state_;
    // Comes first, because it fills in all the calls, two of which are replaced below, and because
    // it looks up the default layer, which must happen before this one is registered as the
    // default.
    test::PassOn(s.shim, "hexland-power-loss", static_cast<int>(sizeof(File)), &s);
    sqlite3_vfs& v = s.shim.vfs;
    v.xOpen = Open;
    v.xDelete = Delete;
    sqlite3_vfs_register(&v, 1);
}

PowerLossVfs& PowerLossVfs::Install() {
    // Never destroyed: SQLite keeps the registration for the life of the process.
    static PowerLossVfs* vfs = new PowerLossVfs();
    return *vfs;
}

// Does not bring the power back: once lost, it stays so until Recover().
void PowerLossVfs::LoseAt(long nth) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->operations = 0;
    state_->loseAt = nth;
}

void PowerLossVfs::LoseNow() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->lost = true;
}

bool PowerLossVfs::lost() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->lost;
}

long PowerLossVfs::operations() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->operations;
}

void PowerLossVfs::SetFreeSpace(int64_t bytes) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // With 0, writes inside a file's present size still succeed.
    state_->freeSpace = bytes < 0 ? -1 : bytes;
}

int PowerLossVfs::openFiles() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->open;
}

Counts PowerLossVfs::counts() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->counts;
}

bool PowerLossVfs::Recover(Loss loss, std::mt19937_64& rng) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    State& s = *state_;
    if (s.open > 0) return false;
    // The map runs in path order, so the same operations and the same generator state lead to the
    // same draws for each file.
    for (const auto& [path, record] : s.files) {
        const std::string bytes = AfterLoss(*record, loss, rng);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::error_code ignored;
        std::filesystem::remove(path + "-shm", ignored);
    }
    // The next open of each file reads the rewritten contents as its durable ones.
    s.files.clear();
    s.lost = false;
    s.loseAt = 0;
    s.operations = 0;
    return true;
}

}  // namespace hex::power_loss
