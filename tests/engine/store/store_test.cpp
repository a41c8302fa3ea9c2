#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/settings_store.h"
#include "engine/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
struct TempDir : test::TempDir {
    TempDir() : test::TempDir("glint-store-test") {}
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a database file through a connection of its own (to build damaged or odd
// stores the way another program would leave them).
void RunSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Compares file contents without printing them (they are binary).
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes vs " << expected.size()
                                         << " expected, first difference at byte " << at;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("progress.db.damaged-")) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The aside copies of the database itself, without the -wal and -shm files beside them.
std::vector<fs::path> AsideDatabases(const fs::path& dir) {
    auto found = AsideFiles(dir);
    std::erase_if(found, [](const fs::path& p) {
        return p.string().ends_with("-wal") || p.string().ends_with("-shm");
    });
    return found;
}

std::unique_ptr<SqliteStore> OpenOk(const fs::path& dir) {
    std::string message;
    auto store = SqliteStore::Open(dir, &message);
    EXPECT_TRUE(store) << message;
    EXPECT_EQ(message, "");
    return store;
}

const std::vector<std::string>& OddKeys() {
    static const std::vector<std::string> keys = {
        "it's",
        "say \"hi\"",
        "'); DROP TABLE settings; --",
        "?1",
        "",
        "tab\there\nnewline",
        std::string("nul\0inside", 10),
        "ключ-日本-💎",
        std::string(5000, 'k'),
    };
    return keys;
}

// ---- Behaviour every store shares: run on the memory store and on the SQLite store.

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<SettingsStore>(const fs::path& dir)> open;
};

void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }

class AnyStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store_ = GetParam().open(dir_.path());
        ASSERT_TRUE(store_);
    }
    TempDir dir_;
    std::unique_ptr<SettingsStore> store_;
};

TEST_P(AnyStore, AbsentKeyReadsZeroAndWritesReadBack) {
    EXPECT_EQ(store_->GetInt("never.written"), 0);
    store_->SetInt("diamonds", 12);
    store_->SetInt("diamonds", 15);
    store_->SetInt("level", 3);
    EXPECT_EQ(store_->GetInt("diamonds"), 15);
    EXPECT_EQ(store_->GetInt("level"), 3);
    EXPECT_EQ(store_->GetInt("never.written"), 0);
    store_->SetInt("zero", 0);
    using Row = std::pair<std::string, int>;
    EXPECT_EQ(store_->All(), (std::vector<Row>{{"diamonds", 15}, {"level", 3}, {"zero", 0}}));
}

TEST_P(AnyStore, ExtremeValuesAndOddKeysRoundTrip) {
    const int values[] = {INT_MIN, INT_MIN + 1, -1, 1, INT_MAX - 1, INT_MAX};
    for (int v : values) {
        store_->SetInt("v" + std::to_string(v), v);
    }
    for (size_t i = 0; i < OddKeys().size(); ++i) {
        store_->SetInt(OddKeys()[i], static_cast<int>(i) - 100);
    }
    for (int v : values) EXPECT_EQ(store_->GetInt("v" + std::to_string(v)), v);
    for (size_t i = 0; i < OddKeys().size(); ++i) {
        EXPECT_EQ(store_->GetInt(OddKeys()[i]), static_cast<int>(i) - 100) << i;
    }
    // A key is not a prefix match: "nul" is not the key with the NUL byte in it.
    EXPECT_EQ(store_->GetInt("nul"), 0);
}

TEST_P(AnyStore, WritesFromManyThreadsAllLand) {
    constexpr int kThreads = 8, kWrites = 300;
    std::vector<std::thread> threads;
    std::atomic<int> misreads{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                std::string key = "t" + std::to_string(t) + ".k" + std::to_string(i);
                store_->SetInt(key, t * 100000 + i);
                // The thread that wrote must read its own write at once.
                if (store_->GetInt(key) != t * 100000 + i) ++misreads;
                store_->SetInt("shared", i);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(misreads.load(), 0);
    EXPECT_EQ(store_->All().size(), size_t(kThreads * kWrites + 1));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kWrites; ++i) {
            ASSERT_EQ(store_->GetInt("t" + std::to_string(t) + ".k" + std::to_string(i)),
                      t * 100000 + i);
        }
    }
    EXPECT_EQ(store_->GetInt("shared"), kWrites - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, AnyStore,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&) { return std::make_unique<MemoryStore>(); }},
                      StoreKind{"Sqlite",
                                [](const fs::path& dir) -> std::unique_ptr<SettingsStore> {
                                    return OpenOk(dir);
                                }},
                      StoreKind{"SqliteCommittingOnCaller",
                                [](const fs::path& dir) -> std::unique_ptr<SettingsStore> {
                                    return SqliteStore::Open(dir, nullptr,
                                                             SqliteStore::Committer::Caller);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The SQLite store on disk.

TEST(SqliteStore, CreatesNestedFolderAndValuesSurviveReopen) {
    TempDir tmp;
    const fs::path dir = tmp.path() / "a" / "b" / "glint";
    {
        auto store = OpenOk(dir);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Path(), dir / "progress.db");
        store->SetInt("diamonds", 41);
        store->SetInt("diamonds", 42);
        store->SetInt("min", INT_MIN);
        for (const auto& key : OddKeys()) store->SetInt(key, 7);
    }
    EXPECT_FALSE(fs::exists(dir / "progress.db-wal")) << "the log was not folded in at close";
    auto store = OpenOk(dir);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("diamonds"), 42);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    for (const auto& key : OddKeys()) EXPECT_EQ(store->GetInt(key), 7);
    EXPECT_EQ(store->All().size(), OddKeys().size() + 2);
    EXPECT_TRUE(AsideFiles(dir).empty());
}

TEST(SqliteStore, KeysAreStoredLiterallyInTheTable) {
    TempDir tmp;
    {
        auto store = OpenOk(tmp.path());
        for (const auto& key : OddKeys()) store->SetInt(key, 1);
    }
    // Read the table with a connection of our own: the rows hold the exact key bytes.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((tmp.path() / "progress.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM settings", -1, &stmt, nullptr), SQLITE_OK);
    std::vector<std::string> keys;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                          sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    std::vector<std::string> expected = OddKeys();
    std::sort(expected.begin(), expected.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);
}

// Reads one value with a connection of its own, as another process would see it.
int ReadStored(const fs::path& db, const std::string& key) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(raw, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return value;
}

TEST(SqliteStore, WritesAreCommittedWhileTheStoreIsOpen) {
    TempDir tmp;
    auto store = OpenOk(tmp.path());
    store->SetInt("diamonds", 5);
    store->SetInt("diamonds", 6);
    store->Flush();
    EXPECT_EQ(ReadStored(store->Path(), "diamonds"), 6);
}

TEST(SqliteStore, CheckpointFoldsTheLogIntoTheDatabaseFile) {
    TempDir tmp;
    auto store = OpenOk(tmp.path());
    // Past the writer's own checkpoint threshold, so both its checkpoints and this one run.
    for (int i = 0; i < 2000; ++i) store->SetInt("k" + std::to_string(i % 300), i);
    EXPECT_TRUE(store->Checkpoint());
    // The database file alone, without its log, now holds every value.
    TempDir copy;
    fs::copy_file(store->Path(), copy.path() / "progress.db");
    auto fromFile = OpenOk(copy.path());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->All(), store->All());
    EXPECT_EQ(fromFile->GetInt("k299"), 1799);
    store->AtSafePoint();  // with nothing new written it asks for nothing, but must be harmless
    store->SetInt("after", 1);
    store->AtSafePoint();
    EXPECT_EQ(store->GetInt("after"), 1);
}

TEST(SqliteStore, CommittingOnTheCallerWritesBeforeSetIntReturnsAndCheckpointsAtSafePoints) {
    TempDir tmp;
    std::string message;
    auto store = SqliteStore::Open(tmp.path(), &message, SqliteStore::Committer::Caller);
    ASSERT_TRUE(store) << message;
    store->SetInt("diamonds", 6);
    EXPECT_EQ(ReadStored(store->Path(), "diamonds"), 6);  // no Flush: it is already there
    for (int i = 0; i < 2000; ++i) store->SetInt("k" + std::to_string(i % 300), i);
    store->AtSafePoint();
    TempDir copy;
    fs::copy_file(store->Path(), copy.path() / "progress.db");
    auto fromFile = OpenOk(copy.path());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->All(), store->All());
}

TEST(SqliteStore, OutOfRangeStoredValuesReadSafelyAndStayOnDisk) {
    TempDir tmp;
    const fs::path db = tmp.path() / "progress.db";
    RunSql(db,
           "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER);"
           "INSERT INTO settings VALUES('huge', 1099511627776), ('tiny', -1099511627776),"
           "('text', 'many'), ('real', 2.6), ('null', NULL), ('ok', 5);");
    {
        auto store = OpenOk(tmp.path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("huge"), INT_MAX);
        EXPECT_EQ(store->GetInt("tiny"), INT_MIN);
        EXPECT_EQ(store->GetInt("text"), 0);
        EXPECT_EQ(store->GetInt("real"), 3);
        EXPECT_EQ(store->GetInt("null"), 0);
        EXPECT_EQ(store->GetInt("ok"), 5);
        store->SetInt("ok", 6);
    }
    EXPECT_TRUE(AsideFiles(tmp.path()).empty());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(raw, "SELECT value FROM settings WHERE key='huge'", -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(stmt, 0), 1099511627776LL);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

// ---- Damaged stores: moved aside intact, replaced by a fresh store.

struct Damage {
    const char* name;
    std::function<void(const fs::path& db)> apply;
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

class DamagedStore : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsMovedAsideIntactAndAFreshStoreWorks) {
    TempDir tmp;
    const fs::path db = tmp.path() / "progress.db";
    GetParam().apply(db);
    const std::string before = ReadFile(db);
    ASSERT_FALSE(before.empty());
    const bool hadWal = fs::exists(tmp.path() / "progress.db-wal");
    const std::string walBefore = hadWal ? ReadFile(tmp.path() / "progress.db-wal") : "";

    std::string message;
    auto store = SqliteStore::Open(tmp.path(), &message);
    ASSERT_TRUE(store) << message;
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;

    const auto aside = AsideDatabases(tmp.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;
    EXPECT_TRUE(SameBytes(ReadFile(aside[0]), before));
    if (hadWal) {
        EXPECT_TRUE(SameBytes(ReadFile(aside[0].string() + "-wal"), walBefore));
    }
    const size_t asideCount = AsideFiles(tmp.path()).size();

    EXPECT_TRUE(store->All().empty());
    store->SetInt("diamonds", 9);
    EXPECT_EQ(store->GetInt("diamonds"), 9);
    store.reset();
    auto reopened = OpenOk(tmp.path());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("diamonds"), 9);
    EXPECT_EQ(AsideFiles(tmp.path()).size(), asideCount);
}

// A real store of a few hundred rows, written by an earlier run.
void MakeStore(const fs::path& db) {
    auto store = OpenOk(db.parent_path());
    for (int i = 0; i < 400; ++i) store->SetInt("key.number." + std::to_string(i), i);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStore,
    ::testing::Values(Damage{"GarbageBytes",
                             [](const fs::path& db) {
                                 std::string junk;
                                 std::mt19937 rng(7);
                                 for (int i = 0; i < 8192; ++i) junk += char(rng());
                                 WriteFile(db, junk);
                             }},
                      Damage{"TextFile",
                             [](const fs::path& db) { WriteFile(db, "diamonds=12\nlevel=3\n"); }},
                      Damage{"GarbageWithLog",
                             [](const fs::path& db) {
                                 WriteFile(db, std::string(4096, '\x5a'));
                                 WriteFile(db.string() + "-wal", "not a log either");
                             }},
                      Damage{"TableOfAnotherShape",
                             [](const fs::path& db) {
                                 RunSql(db,
                                        "CREATE TABLE settings(name TEXT, amount REAL, extra BLOB);"
                                        "INSERT INTO settings VALUES('diamonds', 1.5, NULL);");
                             }},
                      Damage{"Truncated",
                             [](const fs::path& db) {
                                 MakeStore(db);
                                 fs::resize_file(db, fs::file_size(db) / 2 + 100);
                             }},
                      Damage{"OverwrittenPage",
                             [](const fs::path& db) {
                                 MakeStore(db);
                                 std::string bytes = ReadFile(db);
                                 ASSERT_GT(bytes.size(), 3 * 4096u);
                                 for (size_t i = 4096 + 8; i < 2 * 4096; ++i) bytes[i] = char(0xff);
                                 WriteFile(db, bytes);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// The game killed in the middle of a transaction in rollback-journal mode (as when it turns a
// store of that mode into a write-ahead log) leaves a hot journal. That is a crash to recover
// from, not damage: the store opens with the values from before the transaction.
TEST(SqliteStore, ATransactionCutShortByAKillIsRolledBackNotMovedAside) {
    TempDir live, found;
    const fs::path db = live.path() / "progress.db";
    RunSql(db,
           "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER);"
           "INSERT INTO settings VALUES('Coins', 120);");
    sqlite3* con = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &con), SQLITE_OK);
    // A one-page cache spills the transaction's changes into the file before it commits.
    ASSERT_EQ(sqlite3_exec(con,
                           "PRAGMA cache_size=1; BEGIN; UPDATE settings SET value = 5;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 2000) INSERT INTO settings SELECT 'k' || i, i FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(fs::exists(live.path() / "progress.db-journal"));
    // What a kill at this moment leaves on disk: the files as they are, and no lock.
    for (const char* name : {"progress.db", "progress.db-journal"})
        fs::copy_file(live.path() / name, found.path() / name);
    sqlite3_close(con);

    std::string message;
    auto store = SqliteStore::Open(found.path(), &message);
    ASSERT_TRUE(store) << message;
    EXPECT_EQ(message, "");
    EXPECT_TRUE(AsideFiles(found.path()).empty());
    EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int>>{{"Coins", 120}}));
}

TEST(SqliteStore, EarlierAsideCopiesAreNeverOverwritten) {
    TempDir tmp;
    const fs::path db = tmp.path() / "progress.db";
    // Earlier copies under the names this second and the next ones would get.
    std::vector<std::pair<fs::path, std::string>> earlier;
    for (int s = 0; s < 3; ++s) {
        std::time_t t = std::time(nullptr) + s;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        fs::path p = db.string() + ".damaged-" + stamp;
        earlier.emplace_back(p, "earlier copy " + std::to_string(s));
        WriteFile(p, earlier.back().second);
    }
    for (int round = 0; round < 2; ++round) {
        const std::string junk = "junk of round " + std::to_string(round) + std::string(600, '!');
        WriteFile(db, junk);
        std::string message;
        auto store = SqliteStore::Open(tmp.path(), &message);
        ASSERT_TRUE(store) << message;
        bool found = false;
        for (const auto& p : AsideDatabases(tmp.path())) found |= ReadFile(p) == junk;
        EXPECT_TRUE(found) << "round " << round;
    }
    for (const auto& [path, bytes] : earlier) EXPECT_EQ(ReadFile(path), bytes) << path;
    EXPECT_EQ(AsideDatabases(tmp.path()).size(), earlier.size() + 2);
}

TEST(SqliteStore, NoStoreWhenTheFolderCannotBeMade) {
    TempDir tmp;
    WriteFile(tmp.path() / "plain-file", "x");
    std::string message;
    EXPECT_EQ(SqliteStore::Open(tmp.path() / "plain-file" / "glint", &message), nullptr);
    EXPECT_NE(message.find("progress will not be saved"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(tmp.path() / "plain-file"), "x");
}

// Makes a file or a folder unwritable: the immutable flag where the file system and our
// rights allow it (it binds root too), else a read-only mode. A frozen folder stops anything
// in it from being renamed or created.
class Frozen {
public:
    explicit Frozen(const fs::path& path) : path_(path), dir_(fs::is_directory(path)) {
        immutable_ = SetImmutable(true);
        if (!immutable_ && ::geteuid() != 0) {
            fs::permissions(
                path, dir_ ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_read);
            readOnly_ = true;
        }
    }
    ~Frozen() {
        if (immutable_) SetImmutable(false);
        if (readOnly_)
            fs::permissions(path_, dir_ ? fs::perms::owner_all
                                        : fs::perms::owner_read | fs::perms::owner_write);
    }
    bool frozen() const { return immutable_ || readOnly_; }

private:
    bool SetImmutable(bool on) {
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        bool done = false;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
        return done;
    }
    fs::path path_;
    bool dir_;
    bool immutable_ = false, readOnly_ = false;
};

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(SqliteStore, DamagedStoreThatCannotBeMovedAsideIsLeftAlone) {
    TempDir tmp;
    const fs::path dir = tmp.path() / "frozen";
    fs::create_directories(dir);
    const std::string junk(2048, '#');
    WriteFile(dir / "progress.db", junk);
    std::string message;
    {
        Frozen frozen(dir);
        if (!frozen.frozen()) GTEST_SKIP() << "cannot stop renames in " << dir;
        EXPECT_EQ(SqliteStore::Open(dir, &message), nullptr);
    }
    EXPECT_NE(message.find("could not be moved aside"), std::string::npos) << message;
    EXPECT_NE(message.find("progress will not be saved"), std::string::npos) << message;
    EXPECT_TRUE(SameBytes(ReadFile(dir / "progress.db"), junk));
    EXPECT_TRUE(AsideFiles(dir).empty());
}

}  // namespace
}  // namespace glint

namespace glint {
namespace {

// ---- A healthy store that cannot be written: read, played on, never moved or changed.

TEST(SqliteStore, AHealthyStoreThatCannotBeWrittenIsReadAndLeftAsItIs) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        TempDir tmp;
        const fs::path dir = tmp.path() / "data";
        {
            auto store = OpenOk(dir);
            store->SetInt("Coins", 120);
            store->SetInt("CurrentLevel", 3);
        }
        const std::string before = ReadFile(dir / "progress.db");
        std::string message;
        {
            Frozen frozen(folder ? dir : dir / "progress.db");
            if (!frozen.frozen()) GTEST_SKIP() << "cannot make " << dir << " read-only";
            auto store = SqliteStore::Open(dir, &message);
            ASSERT_TRUE(store) << message;
            EXPECT_TRUE(store->ReadOnly());
            EXPECT_EQ(store->GetInt("Coins"), 120);
            EXPECT_EQ(store->GetInt("CurrentLevel"), 3);
            store->SetInt("Coins", 121);  // play goes on: this run sees its own writes
            EXPECT_EQ(store->GetInt("Coins"), 121);
            store->Flush();
            EXPECT_FALSE(store->Checkpoint());
        }
        EXPECT_EQ(Count(message, "progress will not be saved"), 1u) << message;
        EXPECT_NE(message.find("cannot be written"), std::string::npos) << message;
        EXPECT_EQ(message.find("damaged"), std::string::npos) << message;
        EXPECT_TRUE(AsideFiles(dir).empty());
        EXPECT_TRUE(SameBytes(ReadFile(dir / "progress.db"), before));
        auto again = OpenOk(dir);
        EXPECT_FALSE(again->ReadOnly());
        EXPECT_EQ(again->GetInt("Coins"), 120);
    }
}

TEST(SqliteStore, NoDatabaseInAFolderThatCannotBeWrittenGivesNoStore) {
    TempDir tmp;
    std::string message;
    {
        Frozen frozen(tmp.path());
        if (!frozen.frozen()) GTEST_SKIP() << "cannot make " << tmp.path() << " read-only";
        EXPECT_EQ(SqliteStore::Open(tmp.path(), &message), nullptr);
    }
    EXPECT_EQ(Count(message, "progress will not be saved"), 1u) << message;
    EXPECT_FALSE(fs::exists(tmp.path() / "progress.db"));
}

// ---- One writer per data folder.

TEST(SqliteStore, ASecondStoreOnTheSameFolderReadsButNeverWrites) {
    TempDir tmp;
    auto first = OpenOk(tmp.path());
    first->SetInt("Coins", 10);
    first->Flush();
    std::string message;
    auto second = SqliteStore::Open(tmp.path(), &message);
    ASSERT_TRUE(second) << message;
    EXPECT_TRUE(second->ReadOnly());
    EXPECT_NE(message.find("another copy of the game (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << message;
    EXPECT_EQ(Count(message, "progress will not be saved"), 1u) << message;
    EXPECT_EQ(second->GetInt("Coins"), 10);
    second->SetInt("Coins", 999);
    second.reset();
    first->SetInt("Coins", 11);
    first.reset();
    // The lock went with the first store: the next one writes again.
    auto third = OpenOk(tmp.path());
    EXPECT_FALSE(third->ReadOnly());
    EXPECT_EQ(third->GetInt("Coins"), 11);
}

// A file that looks damaged while another copy holds the folder may be that copy's own work in
// progress: it is not moved aside or touched, and this copy runs without a store.
TEST(SqliteStore, ADamagedLookingFileInAFolderAnotherCopyHoldsIsLeftAlone) {
    TempDir tmp;
    const std::string garbage(8192, '\x5a');
    WriteFile(tmp.path() / SqliteStore::kFileName, garbage);
    const fs::path lockFile = tmp.path() / SqliteStore::kLockFileName;
    const int other = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(other, "4242\n", 5), 5);
    std::string message;
    EXPECT_FALSE(SqliteStore::Open(tmp.path(), &message));
    EXPECT_NE(message.find("looks damaged"), std::string::npos) << message;
    EXPECT_NE(message.find("(process 4242)"), std::string::npos) << message;
    EXPECT_NE(message.find("left as it is"), std::string::npos) << message;
    EXPECT_TRUE(SameBytes(ReadFile(tmp.path() / SqliteStore::kFileName), garbage));
    EXPECT_TRUE(AsideFiles(tmp.path()).empty());
    ::close(other);
}

// Two processes counting coins on one folder, read-add-write as the game does: only the
// writer's count lands, none of its writes is overwritten by the other copy.
TEST(SqliteStore, TwoProcessesOnOneFolderNeverOverwriteEachOther) {
    TempDir tmp;
    constexpr int kWrites = 5000;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Forked before this process opens a store, so the second copy starts with no SQLite
    // connection or writer thread of the first in its memory.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[1]);
        char go = 0;
        if (::read(ready[0], &go, 1) != 1) ::_exit(12);  // the first copy holds the folder
        std::string message;
        auto store = SqliteStore::Open(tmp.path(), &message);
        if (!store || !store->ReadOnly()) ::_exit(10);
        if (message.find("another copy of the game") == std::string::npos) ::_exit(11);
        for (int i = 0; i < kWrites; ++i) store->SetInt("Coins", store->GetInt("Coins") + 1);
        store.reset();
        ::_exit(0);
    }
    ::close(ready[0]);
    auto writer = OpenOk(tmp.path());
    EXPECT_EQ(::write(ready[1], "g", 1), 1);
    ::close(ready[1]);
    for (int i = 0; i < kWrites; ++i) writer->SetInt("Coins", writer->GetInt("Coins") + 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    writer.reset();
    EXPECT_EQ(OpenOk(tmp.path())->GetInt("Coins"), kWrites);
}

// ---- Odd files where the store's files belong, and paths past SQLite's own limit.

// Anything but a regular file is refused before it is opened, with its path and what it is: a
// FIFO would hold the open for good, and nothing of it is touched.
TEST(SqliteStore, StoreFilesThatAreNoRegularFilesAreRefusedWithWhatTheyAre) {
    struct Case {
        const char* name;
        bool fifo;        // else a folder
        bool database;    // a healthy database is in place too
        bool storeOpens;  // read-only, from the database
    };
    const Case cases[] = {
        {"progress.db", true, false, false},    {"progress.db", false, false, false},
        {"progress.db-wal", true, true, false}, {"progress.db-shm", false, true, false},
        {"progress.lock", false, true, true},   {"progress.lock", true, false, false},
    };
    for (const Case& c : cases) {
        const std::string kind = c.fifo ? "a FIFO (named pipe)" : "a folder";
        SCOPED_TRACE(std::string(c.name) + " as " + kind);
        TempDir tmp;
        if (c.database) {
            auto store = OpenOk(tmp.path());
            store->SetInt("Coins", 7);
        }
        const fs::path odd = tmp.path() / c.name;
        fs::remove(odd);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);
        } else {
            fs::create_directories(odd);
        }
        std::string message;
        auto store = SqliteStore::Open(tmp.path(), &message);
        EXPECT_EQ(store != nullptr, c.storeOpens) << message;
        if (store) {
            EXPECT_EQ(store->GetInt("Coins"), 7);
        }
        EXPECT_NE(message.find(odd.string() + " is " + kind + ", not a file"), std::string::npos)
            << message;
        EXPECT_EQ(Count(message, "progress will not be saved"), 1u) << message;
        EXPECT_TRUE(c.fifo ? fs::is_fifo(odd) : fs::is_directory(odd));
        EXPECT_TRUE(AsideFiles(tmp.path()).empty());
    }
}

// A data folder path far past the 512 bytes SQLite names files by (Linux allows 4,096).
TEST(SqliteStore, ADataFolderPathLongerThanSqliteTakesStillStores) {
    TempDir tmp;
    fs::path dir = tmp.path();
    for (int i = 0; i < 12; ++i) dir /= std::string(200, static_cast<char>('a' + i));
    ASSERT_GT(dir.string().size(), 2000u);
    {
        auto store = OpenOk(dir);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->ReadOnly());
        store->SetInt("Coins", 31);
        store->Flush();
        EXPECT_TRUE(store->Checkpoint());
    }
    auto again = OpenOk(dir);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("Coins"), 31);
    // A damaged file there is moved aside as anywhere else.
    again.reset();
    WriteFile(dir / "progress.db", std::string(4096, '#'));
    std::string message;
    auto fresh = SqliteStore::Open(dir, &message);
    ASSERT_TRUE(fresh) << message;
    EXPECT_EQ(AsideDatabases(dir).size(), 1u);
}

// The game killed while it moves a damaged store aside, between the database's rename and its
// log's: the log is left where the database was. The next start puts it with the database
// moved aside last (an older copy keeps what it had), so the copy kept is whole, instead of
// opening a new database beside it (which would delete it). A log whose database went some
// other way, with no copy to go with, is moved aside on its own.
TEST(SqliteStore, ALogLeftWithoutItsDatabaseIsKeptWithTheCopyMovedAside) {
    for (const bool interrupted : {true, false}) {
        SCOPED_TRACE(interrupted ? "a move aside cut short" : "a database removed by hand");
        TempDir tmp;
        const fs::path db = tmp.path() / "progress.db";
        const std::string damaged(4096, '\x5a'), log = "the log that held Coins 777";
        WriteFile(db, damaged);
        WriteFile(db.string() + "-wal", log);
        const fs::path older = db.string() + ".damaged-20200101-000000-9";
        const fs::path cut = db.string() + ".damaged-20240101-000000-10";
        if (interrupted) {
            WriteFile(older, "an older copy, whole");
            fs::rename(db, cut);
        } else {
            fs::remove(db);
        }
        std::string message;
        auto store = SqliteStore::Open(tmp.path(), &message);
        ASSERT_TRUE(store) << message;
        EXPECT_TRUE(store->All().empty());
        EXPECT_NE(message.find("found without the store"), std::string::npos) << message;
        std::vector<fs::path> holding;
        for (const auto& p : AsideFiles(tmp.path()))
            if (ReadFile(p) == log) holding.push_back(p);
        ASSERT_EQ(holding.size(), 1u);
        if (interrupted) {
            EXPECT_EQ(holding[0], cut.string() + "-wal");
            EXPECT_TRUE(SameBytes(ReadFile(cut), damaged));
            EXPECT_FALSE(fs::exists(older.string() + "-wal"));
            EXPECT_EQ(ReadFile(older), "an older copy, whole");
        }
        store.reset();
        EXPECT_EQ(OpenOk(tmp.path())->All().size(), 0u);
    }
}

}  // namespace
}  // namespace glint
