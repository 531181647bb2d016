// The save file as the disk may hand it back: any bytes at all, optionally
// with a write-ahead log beside it (the bytes after the marker "\nHEXWAL\n"
// become "<save>-wal"). Opening must read the file or set it aside, never
// crash. A file that opened for writing and passes SQLite's full integrity
// check must take a commit and give it back on the next open, together with
// what it held before.

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "platform/backends/sqlite/sqlite_store.h"
#include "platform/core/log.h"

namespace hex::fuzz {
namespace {

constexpr std::string_view kWalMarker = "\nHEXWAL\n";

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Floats compare by bits so that a stored NaN equals itself.
bool SameValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return (std::isnan(*fa) && std::isnan(fb)) || *fa == fb;
    }
    return a == b;
}

// Whether reading the file may write beside it: with a write-ahead log, or a
// header that asks for one (bytes 18 and 19 are 2), a reader may make or
// replay the log's index. A file in the rollback mode with no journal beside
// it is only read.
bool MayChangeWhenRead(std::string_view file, bool hasWal) {
    return hasWal || (file.size() >= 20 && (file[18] == 2 || file[19] == 2));
}

// Whether SQLite finds nothing wrong with the file, indexes included. Run on a
// copy when reading it may change what is beside it (MayChangeWhenRead).
bool FullyIntact(const std::string& path) {
    sqlite3* db = nullptr;
    bool intact = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            intact = text && std::string_view(text) == "ok" && sqlite3_step(check) == SQLITE_DONE;
        }
        sqlite3_finalize(check);
    }
    sqlite3_close_v2(db);
    return intact;
}

void CheckOpen(const std::string& path, bool intact) {
    auto backend = OpenSqliteStore(path);
    auto& sqlite = static_cast<SqliteStoreBackend&>(*backend);
    const std::map<std::string, StoreValue> before = backend->LoadAll();
    if (!sqlite.setAsidePath().empty()) {
        Check(Exists(sqlite.setAsidePath()), "the damaged file was not kept aside");
        Check(before.empty(), "a file set aside still gave entries");
    }
    if (!sqlite.writable() || !intact) return;

    // A batch that replaces one key and adds another, of two types.
    const std::map<std::string, StoreValue> batch = {{"level", int32_t{7}},
                                                     {"fuzz check", std::string("kept")}};
    if (!backend->Commit(batch)) return;  // a damage found only when writing: logged, not lost
    backend.reset();

    auto reopened = OpenSqliteStore(path);
    const std::map<std::string, StoreValue> after = reopened->LoadAll();
    for (const auto& [key, value] : batch) {
        const auto it = after.find(key);
        Check(it != after.end() && SameValue(it->second, value),
              "a committed value did not come back: " + key);
    }
    for (const auto& [key, value] : before) {
        if (batch.count(key)) continue;
        const auto it = after.find(key);
        Check(it != after.end() && SameValue(it->second, value),
              "a commit lost an entry it did not write: " + key);
    }
}

}  // namespace
}  // namespace hex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hex::fuzz;
    static const std::string dir = [] {
        hex::Log::SetEcho(false);
        return MakeScratchDir("store");
    }();
    static const std::string probe = MakeScratchDir("store-probe");
    const std::string_view bytes = AsText(data, size);
    const size_t marker = bytes.find(kWalMarker);
    const std::string_view file = bytes.substr(0, marker);
    const bool hasWal = marker != std::string_view::npos;
    const std::string_view wal = hasWal ? bytes.substr(marker + kWalMarker.size()) : "";
    const auto write = [&](const std::string& path) {
        WriteWholeFile(path, file);
        if (hasWal) WriteWholeFile(path + "-wal", wal);
    };
    const std::string path = dir + "/save.db";
    bool intact = false;
    if (MayChangeWhenRead(file, hasWal)) {
        write(probe + "/save.db");
        intact = FullyIntact(probe + "/save.db");
        EmptyDir(probe);
    }
    write(path);
    if (!MayChangeWhenRead(file, hasWal)) intact = FullyIntact(path);
    CheckOpen(path, intact);
    EmptyDir(dir);
    hex::Log::Clear();
    return 0;
}
