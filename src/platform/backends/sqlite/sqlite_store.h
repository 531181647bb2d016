#pragma once
// The store's back end on the player's device: one SQLite file in WAL mode with
// synchronous=FULL, so that a committed frame survives a crash or a power cut.
//
// The file holds one table, entries(key, type, value), where type says which
// of the three value kinds the row holds (0 integer, 1 float, 2 string).
//
// Opening checks the file. A file that is not a database, fails
// `PRAGMA quick_check` or holds tables that are not ours is damaged: it is moved
// aside (with its -wal, -shm and -journal) to "<path>.damaged-<UTC time>",
// never over an existing file, one log line names both paths, and the store
// starts empty. A file that cannot be read is left untouched and never written.
// A file that cannot be written gets one log line; the game plays on with its
// values in memory, each later commit tries again (reopening the file when it
// could not be opened), and a commit that works after failures says so in one
// line.

#include <memory>
#include <string>

#include "platform/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hex {

// Saved progress in a SQLite file.
class SqliteStoreBackend : public StoreBackend {
public:
    // Opens (or creates) the file at `path`, checks it and reads its entries.
    explicit SqliteStoreBackend(std::string path);
    // Closes the file.
    ~SqliteStoreBackend() override;
    SqliteStoreBackend(const SqliteStoreBackend&) = delete;
    SqliteStoreBackend& operator=(const SqliteStoreBackend&) = delete;

    // The entries read when the file was opened.
    std::map<std::string, StoreValue> LoadAll() override;
    // Writes the batch in one BEGIN IMMEDIATE ... COMMIT; rolls back on failure.
    bool Commit(const std::map<std::string, StoreValue>& batch) override;
    // The file path.
    std::string Describe() const override;

    // Whether the file is open for writing now.
    bool writable() const { return db_ != nullptr; }
    // Where a damaged file was moved at open; empty when it was not.
    const std::string& setAsidePath() const { return setAsidePath_; }

private:
    // Reads the existing file without changing it; false when it must not be written.
    bool Inspect();
    // Opens the file for writing, creating our table; false (logged once) on failure.
    bool OpenForWriting();
    void Close();
    // Logs the first failure of a run of failures.
    void ReportFailure(const std::string& what);

    std::string path_;
    std::string setAsidePath_;
    std::map<std::string, StoreValue> loaded_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool blocked_ = false;  // the file is unreadable or damaged in place: never write it
    bool failing_ = false;  // the last attempt to write failed and was reported
};

// The SQLite back end for the file at `path`.
std::unique_ptr<StoreBackend> OpenSqliteStore(const std::string& path);

}  // namespace hex
