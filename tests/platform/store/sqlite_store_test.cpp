/*
 * Exercises the SQLite back end against real files: what one connection commits is read back by a
 * later one, and files it cannot accept are moved aside while an empty store takes their place.
 * Tests close one back end by ending its scope, alter the file with plain SQL or raw bytes, then
 * open the path again. The fixture silences and empties the log first, so tests can count exactly
 * the lines their own steps cause.
 */
#include "platform/backends/sqlite/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/backends/sqlite/set_aside.h"
#include "store_test_support.h"

namespace hex {
namespace {

using Entries = std::map<std::string, StoreValue>;
using store_test::CountLogLines;
using store_test::LogText;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

// Runs SQL on a file with a plain connection, as another program would.
void RunSql(const std::string& path, const std::string& sql) {
    // The message is copied and the connection closed before the result is checked, because a
    // failed ASSERT returns at once. It returns from this function only, and the calling test
    // carries on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

Entries Reopen(const std::string& path) {
    // The temporary back end is destroyed before the caller gets the entries, so no connection
    // from here stays open on the file.
    return SqliteStoreBackend(path).LoadAll();
}

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
    // Must stay declared before the path, whose initializer calls it.
    TempDir dir;
    std::string path = dir.File("save.db");
};

TEST_F(SqliteStoreTest, ValuesOfEveryTypeComeBackExactlyAfterReopening) {
    // Values at the edges of each type: both int32_t limits, the smallest denormal float, an
    // infinity, digits that must stay text with their leading zeros, and SQL that must be stored
    // rather than run. The string with a NUL passes its length of 3, since a plain literal would
    // stop after "a". The empty key is a valid key too.
    const Entries written = {
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"int.zero", int32_t{0}},
        {"float.tenth", 0.1f},
        {"float.tiny", std::numeric_limits<float>::denorm_min()},
        {"float.whole", 3.0f},
        {"float.minusInf", -std::numeric_limits<float>::infinity()},
        {"string.empty", std::string()},
        {"string.digits", std::string("0042")},
        {"string.utf8", std::string("\xC3\xA9t\xC3\xA9 \xE6\xB0\xB4")},
        {"string.nul", std::string("a\0b", 3)},
        {"string.sql", std::string("'); DROP TABLE entries; --")},
        {"key with 'quotes' and \"more\"", int32_t{7}},
        {"", std::string("empty key")},
    };
    {
        SqliteStoreBackend backend(path);
        EXPECT_TRUE(backend.LoadAll().empty());
        ASSERT_TRUE(backend.Commit(written)) << LogText();
    }
    EXPECT_EQ(Reopen(path), written);
    EXPECT_EQ(CountLogLines("Saved progress"), 0);
}

TEST_F(SqliteStoreTest, LaterCommitsReplaceTheirKeysAndKeepTheRest) {
    {
        SqliteStoreBackend backend(path);
        ASSERT_TRUE(backend.Commit({{"coins", int32_t{10}}, {"level", int32_t{1}}}));
        // The second batch turns coins from a number into text, adds volume and leaves level out,
        // so the reload must show three keys with level still 1.
        ASSERT_TRUE(backend.Commit(
            {{"coins", std::string("ten")}, {"volume", std::numeric_limits<float>::quiet_NaN()}}));
    }
    const Entries loaded = Reopen(path);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded.at("coins"), StoreValue(std::string("ten")));
    EXPECT_EQ(loaded.at("level"), StoreValue(int32_t{1}));
    // NaN is unequal to itself, so comparing whole maps would fail even on a correct reload; the
    // type and the value are checked separately.
    ASSERT_TRUE(std::holds_alternative<float>(loaded.at("volume")));
    EXPECT_TRUE(std::isnan(std::get<float>(loaded.at("volume"))));
}

TEST_F(SqliteStoreTest, RowsWhoseValueDoesNotFitTheirTypeAreSkippedWithOneLine) {
    {
        SqliteStoreBackend backend(path);
        ASSERT_TRUE(backend.Commit({{"good", int32_t{1}}}));
    }
    // Four rows that cannot be loaded: 5000000000 exceeds the int32_t maximum of 2147483647, 'x'
    // is text beside the same type number 0, 9 is a type number that is not accepted, and 1.5 does
    // not fit type 2. The one good row must still load.
    RunSql(path,
           "INSERT INTO entries VALUES ('big', 0, 5000000000), ('text', 0, 'x'), ('kind', 9, 1),"
           " ('real', 2, 1.5)");
    EXPECT_EQ(Reopen(path), (Entries{{"good", int32_t{1}}}));
    EXPECT_EQ(CountLogLines("4 entries of " + path), 1);
    // Four skipped rows give one line in total, not one per row.
    EXPECT_EQ(Log::Lines().size(), 1u);
}

TEST_F(SqliteStoreTest, ATableNameKeptAsBytesInTheSchemaStillGivesTheSavedRows) {
    {
        SqliteStoreBackend backend(path);
        ASSERT_TRUE(backend.Commit({{"level", int32_t{4}}}));
    }
    // The file stays whole for SQLite, which reads the table from its statement.
    RunSql(path,
           "PRAGMA writable_schema = ON;"
           "UPDATE sqlite_master SET name = CAST(name AS BLOB) WHERE name = 'entries'");
    {
        SqliteStoreBackend backend(path);
        EXPECT_EQ(backend.setAsidePath(), "");
        EXPECT_EQ(backend.LoadAll(), (Entries{{"level", int32_t{4}}}));
        // Reading is not enough: the commit must reach the same table, so that the old level and
        // the new coins come back together.
        ASSERT_TRUE(backend.Commit({{"coins", int32_t{9}}}));
    }
    EXPECT_EQ(Reopen(path), (Entries{{"coins", int32_t{9}}, {"level", int32_t{4}}}));
}

// A way to spoil a save file: each leaves `path` damaged.
struct Damage {
    // Also used as the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* name;
    void (*apply)(const std::string& path);
};

void WriteRandomBytes(const std::string& path) {
    std::string bytes(8192, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and the shift skips the lowest bits, which repeat with short
    // periods in this kind of generator.
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    WriteBytes(path, bytes);
}

void TruncateRealDatabase(const std::string& path) {
    {
        SqliteStoreBackend backend(path);
        Entries many;
        // 400 values of 300 bytes make at least 120000 bytes, so cutting the file in half removes
        // pages that the database needs.
        for (int i = 0; i < 400; ++i)
            many["key" + std::to_string(i)] = std::string(300, 'a' + i % 26);
        backend.Commit(many);
    }
    // The last connection folded the log into the file; cut the file in half.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

void CreateForeignTable(const std::string& path) {
    RunSql(
        path,
        "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
}

void CreateEntriesOfAnotherLayout(const std::string& path) {
    RunSql(path,
           "CREATE TABLE entries (key TEXT PRIMARY KEY, value TEXT); INSERT INTO entries VALUES "
           "('a', 'b');");
}

// The table of saved rows is intact here; one additional table is enough for the file to be
// refused.
void AddForeignTableToOurs(const std::string& path) {
    {
        SqliteStoreBackend backend(path);
        backend.Commit({{"level", int32_t{3}}});
    }
    RunSql(path, "CREATE TABLE extra (x);");
}

void MarkAsAnotherProgram(const std::string& path) {
    // SQLite creates the file if it is missing, so the result is a valid database without tables
    // whose header carries a different application id.
    RunSql(path, "PRAGMA application_id = 1234;");
}

class DamagedFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsKeptAsideWithOneMessageAndTheStoreStartsClean) {
    GetParam().apply(path);
    // Taken before the back end opens the path, since opening is what moves the file. The log is
    // cleared as well, because some kinds of damage use a back end themselves.
    const std::string original = ReadBytes(path);
    Log::Clear();

    SqliteStoreBackend backend(path);
    EXPECT_TRUE(backend.LoadAll().empty());
    const std::string aside = backend.setAsidePath();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(aside.rfind(path + ".damaged-", 0), 0u) << aside;
    EXPECT_EQ(ReadBytes(aside), original);
    ASSERT_EQ(Log::Lines().size(), 1u) << LogText();
    const std::string& line = Log::Lines()[0];
    EXPECT_NE(line.find(path + " was damaged"), std::string::npos) << line;
    EXPECT_NE(line.find(aside), std::string::npos) << line;

    // The fresh file takes saves.
    ASSERT_TRUE(backend.Commit({{"coins", int32_t{5}}}));
    EXPECT_EQ(Reopen(path), (Entries{{"coins", int32_t{5}}}));
    // Compared again after the commit, to show that the save went into the fresh file and not into
    // the one set aside.
    EXPECT_EQ(ReadBytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileTest,
                         ::testing::Values(Damage{"RandomBytes", WriteRandomBytes},
                                           Damage{"TruncatedDatabase", TruncateRealDatabase},
                                           Damage{"ForeignTable", CreateForeignTable},
                                           Damage{"EntriesOfAnotherLayout",
                                                  CreateEntriesOfAnotherLayout},
                                           Damage{"ForeignTableBesideOurs", AddForeignTableToOurs},
                                           Damage{"AnotherProgramsDatabase", MarkAsAnotherProgram}),
                         [](const auto& param) { return std::string(param.param.name); });

// Formats a time in UTC; 0 gives 19700101T000000Z. The text has to match the stamp in the names of
// set-aside files, or the decoys built from it would block nothing.
std::string StampAt(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

TEST_F(SqliteStoreTest, SettingAsideNeverReplacesAFileAndTakesTheCompanionsAlong) {
    // Earlier damaged copies under every name the next seconds could give.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> decoys;
    // Four seconds are covered because the clock may advance before the call. For each second the
    // plain name and "-2" are taken, and "-3" is free itself but its "-wal" companion is not. A
    // name therefore counts as usable only if the companions fit beside it too.
    for (int s = 0; s < 4; ++s) {
        const std::string base = path + ".damaged-" + StampAt(now + s);
        decoys.push_back(base);
        decoys.push_back(base + "-2");
        decoys.push_back(base + "-3-wal");
    }
    for (const std::string& decoy : decoys) WriteBytes(decoy, "earlier " + decoy);
    WriteBytes(path, "damaged main");
    WriteBytes(path + "-wal", "damaged log");
    WriteBytes(path + "-shm", "damaged index");

    std::string error;
    const std::string aside = SetAsideDamagedFile(path, error);
    ASSERT_FALSE(aside.empty()) << error;
    // Each decoy holds its own name, so an overwritten or swapped one would show.
    for (const std::string& decoy : decoys) EXPECT_EQ(ReadBytes(decoy), "earlier " + decoy);
    EXPECT_EQ(ReadBytes(aside), "damaged main");
    EXPECT_EQ(ReadBytes(aside + "-wal"), "damaged log");
    EXPECT_EQ(ReadBytes(aside + "-shm"), "damaged index");
    // The empty suffix stands for the main file. A log left behind could be picked up by the next
    // database at this path.
    for (const char* name : {"", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(path + name)) << name;
}

TEST_F(SqliteStoreTest, AnEmptyFileIsAFreshDatabaseNotADamagedOne) {
    WriteBytes(path, "");
    SqliteStoreBackend backend(path);
    // A file of zero bytes is what SQLite itself treats as a new database, so nothing is moved and
    // nothing is logged.
    EXPECT_TRUE(backend.setAsidePath().empty());
    EXPECT_TRUE(backend.Commit({{"a", int32_t{1}}}));
    EXPECT_TRUE(Log::Lines().empty());
}

}  // namespace
}  // namespace hex
