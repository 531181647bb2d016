#include "platform/backends/sqlite/sqlite_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/backends/sqlite/set_aside.h"
#include "platform/core/log.h"

namespace hex {
namespace {

// Marks the file as ours in its header; a database with another id is foreign.
constexpr int kApplicationId = 0x48455831;
// A second game instance holding the write lock stalls a frame at most this long.
constexpr int kBusyTimeoutMs = 100;

enum ValueType : int { kInt = 0, kFloat = 1, kString = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
    sqlite3_stmt* get() { return stmt_; }
    std::string Text(int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// The outcome of looking at an existing file.
struct Verdict {
    enum Kind { Good, Damaged, Unreadable } kind = Good;
    std::string reason;
    int code = SQLITE_OK;
};

Verdict Fail(sqlite3* db, int rc) {
    return Verdict{IsDamageCode(rc) ? Verdict::Damaged : Verdict::Unreadable, sqlite3_errmsg(db),
                   rc};
}

// Runs integrity_check (it also compares indexes with their rows, which a
// save this small affords) and compares the tables with ours; *hasEntries
// says whether our table is there.
Verdict CheckFile(sqlite3* db, bool* hasEntries) {
    *hasEntries = false;
    {
        Statement check(db, "PRAGMA integrity_check");
        int rc = check.Step();
        if (rc != SQLITE_ROW) return Fail(db, rc);
        const std::string first = check.Text(0);
        if (first != "ok") return Verdict{Verdict::Damaged, "integrity_check: " + first};
    }
    {
        Statement id(db, "PRAGMA application_id");
        int rc = id.Step();
        if (rc != SQLITE_ROW) return Fail(db, rc);
        const int appId = sqlite3_column_int(id.get(), 0);
        if (appId != 0 && appId != kApplicationId) {
            return Verdict{Verdict::Damaged, "a database of another program"};
        }
    }
    {
        // Automatic indexes are named sqlite_autoindex_*; anything else is foreign.
        Statement schema(
            db,
            "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        int rc;
        while ((rc = schema.Step()) == SQLITE_ROW) {
            if (schema.Text(0) == "table" && schema.Text(1) == "entries") {
                *hasEntries = true;
            } else {
                return Verdict{Verdict::Damaged, "a table layout that is not ours (" +
                                                     schema.Text(0) + " " + schema.Text(1) + ")"};
            }
        }
        if (rc != SQLITE_DONE) return Fail(db, rc);
    }
    if (!*hasEntries) return {};
    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    constexpr Column kColumns[] = {{"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"value", "", 0}};
    Statement info(db, "PRAGMA table_info(entries)");
    size_t count = 0;
    int rc;
    while ((rc = info.Step()) == SQLITE_ROW) {
        const bool matches = count < std::size(kColumns) && info.Text(1) == kColumns[count].name &&
                             info.Text(2) == kColumns[count].type &&
                             sqlite3_column_int(info.get(), 5) == kColumns[count].pk;
        if (!matches) return Verdict{Verdict::Damaged, "a table layout that is not ours (entries)"};
        ++count;
    }
    if (rc != SQLITE_DONE) return Fail(db, rc);
    if (count != std::size(kColumns)) {
        return Verdict{Verdict::Damaged, "a table layout that is not ours (entries)"};
    }
    return {};
}

// Reads one row into `out`; false when its value does not fit its type.
bool ReadRow(Statement& rows, std::map<std::string, StoreValue>& out) {
    sqlite3_stmt* s = rows.get();
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return false;
    const std::string key = rows.Text(0);
    const int stored = sqlite3_column_type(s, 2);
    switch (sqlite3_column_int(s, 1)) {
        case kInt: {
            if (stored != SQLITE_INTEGER) return false;
            const sqlite3_int64 value = sqlite3_column_int64(s, 2);
            if (value < std::numeric_limits<int32_t>::min() ||
                value > std::numeric_limits<int32_t>::max()) {
                return false;
            }
            out[key] = static_cast<int32_t>(value);
            return true;
        }
        case kFloat:
            // SQLite keeps a NaN as NULL.
            if (stored == SQLITE_NULL) {
                out[key] = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (stored != SQLITE_FLOAT) return false;
            out[key] = static_cast<float>(sqlite3_column_double(s, 2));
            return true;
        case kString:
            if (stored != SQLITE_TEXT) return false;
            out[key] = rows.Text(2);
            return true;
        default:
            return false;
    }
}

// Reads the rows of our table. Whether it is there comes from CheckFile, which
// compares the schema's names as text: a damaged schema may hold a name as
// bytes, which SQL's = would not match, and the saved rows would then be
// ignored while every commit went on writing into the same table.
Verdict LoadEntries(sqlite3* db, std::map<std::string, StoreValue>& out, const std::string& path,
                    bool hasTable) {
    // An empty database has no table yet: nothing to read.
    if (!hasTable) return {};
    Statement rows(db, "SELECT key, type, value FROM entries");
    int rc;
    int skipped = 0;
    std::string firstSkipped;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        if (!ReadRow(rows, out)) {
            if (skipped++ == 0) firstSkipped = rows.Text(0);
        }
    }
    if (rc != SQLITE_DONE) return Fail(db, rc);
    if (skipped > 0) {
        // They stay in the file untouched unless the game writes those keys again.
        Log::Write("Saved progress: " + std::to_string(skipped) + " entries of " + path +
                   " hold a value that does not match their type and are ignored (first: \"" +
                   firstSkipped + "\")");
    }
    return {};
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens `name` with `flags`, checks it and reads its entries into `out`.
Verdict ReadFile(const char* name, int flags, std::map<std::string, StoreValue>& out,
                 const std::string& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name, &db, flags, nullptr);
    Verdict verdict;
    if (rc != SQLITE_OK) {
        verdict = Verdict{IsDamageCode(rc) ? Verdict::Damaged : Verdict::Unreadable,
                          db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc};
    } else {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        bool hasEntries = false;
        verdict = CheckFile(db, &hasEntries);
        if (verdict.kind == Verdict::Good) verdict = LoadEntries(db, out, path, hasEntries);
    }
    sqlite3_close_v2(db);
    return verdict;
}

// A path as the path part of a file: URI, every byte but the plain ones escaped.
std::string UriEscape(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The journal mode the file is in after asking for WAL.
std::string SwitchToWal(sqlite3* db) {
    Statement mode(db, "PRAGMA journal_mode = WAL");
    return mode.Step() == SQLITE_ROW ? mode.Text(0) : std::string();
}

}  // namespace

SqliteStoreBackend::SqliteStoreBackend(std::string path) : path_(std::move(path)) {
    if (Inspect()) OpenForWriting();
}

SqliteStoreBackend::~SqliteStoreBackend() {
    Close();
}

std::map<std::string, StoreValue> SqliteStoreBackend::LoadAll() {
    return loaded_;
}

std::string SqliteStoreBackend::Describe() const {
    return path_;
}

bool SqliteStoreBackend::Inspect() {
    if (!FileExists(path_)) return true;
    // Read-only, so that looking at a damaged file never changes it.
    Verdict verdict = ReadFile(path_.c_str(), SQLITE_OPEN_READONLY, loaded_, path_);
    // A WAL file cannot be read in a folder where its index (-shm) cannot be
    // made. With no -wal beside it the main file holds everything committed,
    // so it is read as an unchanging file instead.
    const int primary = verdict.code & 0xff;
    if (verdict.kind == Verdict::Unreadable &&
        (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && !FileExists(path_ + "-wal")) {
        loaded_.clear();
        verdict = ReadFile(("file:" + UriEscape(path_) + "?immutable=1").c_str(),
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, loaded_, path_);
    }
    if (verdict.kind == Verdict::Good) return true;
    loaded_.clear();
    if (verdict.kind == Verdict::Unreadable) {
        Log::Write("Saved progress: cannot read " + path_ + " (" + verdict.reason +
                   "); it is left untouched and this session's progress stays in memory");
        blocked_ = true;
        return false;
    }
    std::string error;
    setAsidePath_ = SetAsideDamagedFile(path_, error);
    if (setAsidePath_.empty()) {
        Log::Write("Saved progress: " + path_ + " is damaged (" + verdict.reason +
                   ") and could not be moved aside (" + error +
                   "); it is left as it is and this session's progress stays in memory");
        blocked_ = true;
        return false;
    }
    Log::Write("Saved progress: " + path_ + " was damaged (" + verdict.reason +
               "); kept aside as " + setAsidePath_ + " and starting with empty progress");
    return true;
}

bool SqliteStoreBackend::OpenForWriting() {
    if (db_) return true;
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string problem;
    if (rc != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    } else {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        if (sqlite3_db_readonly(db_, "main") == 1) {
            problem = "the file is read-only";
        } else if (SwitchToWal(db_) != "wal") {
            problem = std::string("cannot switch to WAL mode: ") + sqlite3_errmsg(db_);
        } else if (!Exec(db_, "PRAGMA synchronous = FULL") || !Exec(db_, "BEGIN IMMEDIATE") ||
                   !Exec(db_, kCreateTable) ||
                   !Exec(db_,
                         ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str()) ||
                   !Exec(db_, "COMMIT")) {
            problem = sqlite3_errmsg(db_);
            if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        } else if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) {
            problem = sqlite3_errmsg(db_);
        }
    }
    if (problem.empty()) return true;
    Close();
    ReportFailure("cannot open " + path_ + " for writing (" + problem + ")");
    return false;
}

void SqliteStoreBackend::Close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteStoreBackend::ReportFailure(const std::string& what) {
    if (failing_) return;
    failing_ = true;
    Log::Write("Saved progress: " + what +
               "; the game plays on with its progress in memory and saving is retried every frame");
}

bool SqliteStoreBackend::Commit(const std::map<std::string, StoreValue>& batch) {
    if (batch.empty()) return true;
    if (blocked_ || !OpenForWriting()) return false;
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<int32_t>(&it->second)) {
            sqlite3_bind_int(upsert_, 2, kInt);
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const auto* f = std::get_if<float>(&it->second)) {
            sqlite3_bind_int(upsert_, 2, kFloat);
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(it->second);
            sqlite3_bind_int(upsert_, 2, kString);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (ok) ok = Exec(db_, "COMMIT");
    if (!ok) {
        const std::string problem = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        ReportFailure("writing " + path_ + " failed (" + problem + ")");
        return false;
    }
    if (failing_) {
        failing_ = false;
        Log::Write("Saved progress: writing " + path_ + " works again");
    }
    return true;
}

std::unique_ptr<StoreBackend> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStoreBackend>(path);
}

}  // namespace hex
