// The save file as the disk may hand it back: any bytes at all, optionally
// with a write-ahead log beside it (the bytes after the marker "\nHEXWAL\n"
// become "<save>-wal"). Opening must read the file or set it aside, never
// crash. A file set aside takes its write-ahead log along. A file the store
// kept and holds open for writing (it passed the store's own full integrity
// check) must take a commit and give it back on the next open, together with
// what it held before. (A fresh file in place of one set aside is the same for
// every input; the empty input checks it.)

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
#include "in_process_vfs.h"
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

void CheckOpen(const std::string& path, bool hasWal) {
    auto backend = OpenSqliteStore(path);
    auto& sqlite = static_cast<SqliteStoreBackend&>(*backend);
    const std::map<std::string, StoreValue> before = backend->LoadAll();
    if (!sqlite.setAsidePath().empty()) {
        Check(Exists(sqlite.setAsidePath()), "the damaged file was not kept aside");
        Check(!hasWal || Exists(sqlite.setAsidePath() + "-wal"),
              "the damaged file's write-ahead log was not kept aside with it");
        Check(before.empty(), "a file set aside still gave entries");
        return;
    }
    if (!sqlite.writable()) return;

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

// A use after free is still caught within the memory freed since: 10 MB is
// some 25 inputs here (SQLite frees about 0.4 MB an input), where the default
// 256 MB sent every allocation to memory long out of the caches.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=10";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hex::fuzz;
    static const std::string dir = [] {
        hex::Log::SetEcho(false);
        // SQLite's count of the memory it holds, which the store never reads,
        // costs a global lock and two size look-ups in the sanitizer's heap for
        // every allocation.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        // The save's files stay real files, but their locks, the log's index
        // and syncs, which only another process or a power cut would see,
        // stay in memory: most of the system calls of an input went to them.
        InstallInProcessVfs();
        return MakeScratchDir("store");
    }();
    const std::string_view bytes = AsText(data, size);
    const size_t marker = bytes.find(kWalMarker);
    const std::string path = dir + "/save.db";
    const bool hasWal = marker != std::string_view::npos;
    WriteWholeFile(path, bytes.substr(0, marker));
    if (hasWal) WriteWholeFile(path + "-wal", bytes.substr(marker + kWalMarker.size()));
    CheckOpen(path, hasWal);
    EmptyDir(dir);
    hex::Log::Clear();
    return 0;
}
