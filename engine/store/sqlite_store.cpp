#include "engine/store/sqlite_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER)";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// How long a connection waits for another process holding the database before giving up.
constexpr int kBusyTimeoutMs = 1000;

void Report(std::string_view text) { LogWarning("store", text); }

// Adds `text` to *message (when there is one) and prints it.
void Tell(std::string* message, const std::string& text) {
    Report(text);
    if (message) {
        if (!message->empty()) *message += '\n';
        *message += text;
    }
}

enum class Verdict {
    Ok,
    Absent,    // there is no database file yet
    Damaged,   // the file is there but unusable: move it aside and start afresh
    Locked,    // another process holds it: leave it alone
    ReadOnly,  // healthy, but it cannot be written here
    Failed,    // nothing to be done here (no memory, no such folder, ...)
};

struct Opened {
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::Failed;
    std::string why;
};

Verdict VerdictFor(int code, bool fileExisted) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::Locked;
        case SQLITE_NOMEM:
        case SQLITE_FULL:
            return Verdict::Failed;
        default:
            return fileExisted ? Verdict::Damaged : Verdict::Failed;
    }
}

// Runs a statement that returns at most one interesting text (a PRAGMA); nullopt on error.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, int* code) {
    sqlite3_stmt* stmt = nullptr;
    *code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (*code != SQLITE_OK) return std::nullopt;
    std::string text;
    *code = sqlite3_step(stmt);
    if (*code == SQLITE_ROW) {
        if (auto* t = sqlite3_column_text(stmt, 0)) {
            text.assign(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt, 0));
        }
        *code = SQLITE_OK;
    } else if (*code == SQLITE_DONE) {
        *code = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (*code != SQLITE_OK) return std::nullopt;
    return text;
}

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Checks that the settings table is (key TEXT PRIMARY KEY, value INTEGER). Empty when it is.
std::string TableShapeProblem(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &stmt, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    struct Column {
        std::string name, type;
        int pk;
    };
    std::vector<Column> columns;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = [&](int i) {
            auto* t = sqlite3_column_text(stmt, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        columns.push_back({text(1), text(2), sqlite3_column_int(stmt, 5)});
    }
    sqlite3_finalize(stmt);
    bool ok = columns.size() == 2 && SameWord(columns[0].name, "key") &&
              SameWord(columns[0].type, "TEXT") && columns[0].pk == 1 &&
              SameWord(columns[1].name, "value") && SameWord(columns[1].type, "INTEGER") &&
              columns[1].pk == 0;
    if (ok) return {};
    std::string shape;
    for (const auto& c : columns) {
        if (!shape.empty()) shape += ", ";
        shape += c.name + " " + c.type + (c.pk ? " PRIMARY KEY" : "");
    }
    return "its settings table is (" + shape + "), not (key TEXT PRIMARY KEY, value INTEGER)";
}

bool FolderWritable(const fs::path& dir) { return ::access(dir.c_str(), W_OK) == 0; }

bool HasUnfinishedLog(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path.string() + "-wal", ec);
    return !ec && size > 0;
}

// The path as an SQLite URI "file:" name: everything but unreserved bytes percent-encoded.
std::string FileUri(const fs::path& path) {
    std::string uri = "file:";
    char hex[4];
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri;
}

// The health checks; they only read. SQLITE_OK, or the failing code with *why set.
int CheckHealth(sqlite3* db, std::string* why) {
    int code = SQLITE_OK;
    // The store is a few hundred rows at most, so the full check costs next to nothing.
    auto check = QueryText(db, "PRAGMA integrity_check", &code);
    if (!check) {
        *why = sqlite3_errmsg(db);
        return code;
    }
    if (*check != "ok") {
        *why = "integrity check: " + *check;
        return SQLITE_CORRUPT;
    }
    auto tables =
        QueryText(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'settings'", &code);
    if (!tables) {
        *why = sqlite3_errmsg(db);
        return code;
    }
    if (*tables != "0") {
        if (auto problem = TableShapeProblem(db); !problem.empty()) {
            *why = problem;
            return SQLITE_CORRUPT;
        }
    }
    return SQLITE_OK;
}

// Opens the file read-write and reads it once, so SQLite rolls back a transaction that a crash
// left unfinished; the log, if any, stays as it is.
void RecoverWithWriter(const fs::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

// Opens the database for reading only and checks it. The checks only read and a read-only
// connection never folds the log into the file, so a file found damaged is moved aside as it
// was found. A database in write-ahead mode in a folder that cannot be written cannot share
// its log index with others; without a log to replay it is then read as a file that nobody
// changes.
Opened OpenForReading(const fs::path& path) {
    std::error_code ec;
    Opened out;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        out.verdict = Verdict::Absent;
        return out;
    }
    auto attempt = [&](const std::string& name, int flags) {
        sqlite3_close_v2(out.db);
        out.db = nullptr;
        int code = sqlite3_open_v2(name.c_str(), &out.db, flags, nullptr);
        if (code != SQLITE_OK) {
            out.why = out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(code);
            return code;
        }
        sqlite3_extended_result_codes(out.db, 1);
        sqlite3_busy_timeout(out.db, kBusyTimeoutMs);
        return CheckHealth(out.db, &out.why);
    };
    int code = attempt(path.string(), SQLITE_OPEN_READONLY);
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if ((code & 0xff) == SQLITE_READONLY && FolderWritable(dir)) {
        // A transaction cut short by a crash (a hot journal) or a log that needs recovering:
        // only a writer can bring the file up to date, which is SQLite's own crash recovery,
        // not damage. Let one do it, then check again.
        RecoverWithWriter(path);
        code = attempt(path.string(), SQLITE_OPEN_READONLY);
    }
    if ((code & 0xff) == SQLITE_CANTOPEN && !FolderWritable(dir)) {
        if (HasUnfinishedLog(path)) {
            out.verdict = Verdict::Failed;
            out.why = "its folder cannot be written and it has an unfinished log";
            sqlite3_close_v2(out.db);
            out.db = nullptr;
            return out;
        }
        code = attempt(FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
    if (code != SQLITE_OK) {
        out.verdict = VerdictFor(code, true);
        sqlite3_close_v2(out.db);
        out.db = nullptr;
        return out;
    }
    out.verdict = Verdict::Ok;
    return out;
}

// Opens the database (creating it when missing) for the writer: write-ahead log with
// synchronous=NORMAL, no automatic checkpoint, the table in place. Call after the file has
// passed OpenForReading. A healthy file that cannot be written gives Verdict::ReadOnly.
Opened OpenForWriting(const fs::path& path, bool existed) {
    Opened out;
    auto fail = [&](int code, std::string why) {
        const Verdict v = VerdictFor(code, existed);
        out.verdict = existed && v == Verdict::Damaged ? Verdict::ReadOnly : v;
        out.why = std::move(why);
        sqlite3_close_v2(out.db);
        out.db = nullptr;
        return out;
    };
    int code =
        sqlite3_open_v2(path.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        return fail(code, out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(code));
    }
    sqlite3_extended_result_codes(out.db, 1);
    sqlite3_busy_timeout(out.db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(out.db, "main") == 1) {
        return fail(SQLITE_READONLY, "the file can only be opened for reading");
    }
    auto mode = QueryText(out.db, "PRAGMA journal_mode=WAL", &code);
    if (!mode) return fail(code, sqlite3_errmsg(out.db));
    if (!SameWord(*mode, "wal")) {
        Report("could not switch " + path.string() + " to write-ahead logging (journal mode " +
               *mode + "); writes will be slower");
    }
    for (const char* pragma : {"PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0"}) {
        if (!QueryText(out.db, pragma, &code)) return fail(code, sqlite3_errmsg(out.db));
    }
    code = sqlite3_exec(out.db, kCreateTable, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code, sqlite3_errmsg(out.db));
    out.verdict = Verdict::Ok;
    return out;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A C library or file system without RENAME_NOREPLACE (the browser's has none): check,
    // then rename (the folder is ours alone).
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the database and its -wal and -shm files to a fresh .damaged-TIME name. Returns that
// name, or nullopt with *error set.
std::optional<fs::path> MoveAside(const fs::path& path, std::string* error) {
    std::error_code ec;
    const std::string base = path.string() + ".damaged-" + Timestamp();
    for (int n = 1; n <= 1000; ++n) {
        const fs::path aside = n == 1 ? base : base + "-" + std::to_string(n);
        const fs::path asideWal = aside.string() + "-wal", asideShm = aside.string() + "-shm";
        if (fs::exists(fs::symlink_status(asideWal, ec)) ||
            fs::exists(fs::symlink_status(asideShm, ec))) {
            continue;
        }
        int err = RenameNoReplace(path, aside);
        if (err == EEXIST) continue;
        if (err != 0) {
            *error = std::strerror(err);
            return std::nullopt;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path from = path.string() + suffix;
            if (!fs::exists(fs::symlink_status(from, ec))) continue;
            err = RenameNoReplace(from, aside.string() + suffix);
            if (err != 0) {
                // A log left behind would be replayed into the fresh database: put the main
                // file back and give up rather than start a store on top of it.
                *error = std::string("could not move ") + from.string() + ": " + std::strerror(err);
                RenameNoReplace(aside, path);
                return std::nullopt;
            }
        }
        return aside;
    }
    *error = "every .damaged name for this second is taken";
    return std::nullopt;
}

// A stored value as an int: the nearest int for an out-of-range number, 0 for anything else.
int ToInt(sqlite3_stmt* stmt, int column, const std::string& key) {
    constexpr auto kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(stmt, column);
            if (v >= kMin && v <= kMax) return static_cast<int>(v);
            Report("stored value " + std::to_string(v) + " of \"" + key +
                   "\" is out of range; it reads as " + (v < 0 ? "the smallest" : "the largest") +
                   " int");
            return v < 0 ? kMin : kMax;
        }
        case SQLITE_FLOAT: {
            double v = sqlite3_column_double(stmt, column);
            Report("stored value of \"" + key +
                   "\" is not an integer; it reads as the nearest int");
            if (std::isnan(v)) return 0;
            return static_cast<int>(std::clamp(std::round(v), double(kMin), double(kMax)));
        }
        case SQLITE_NULL:
            return 0;
        default:
            Report("stored value of \"" + key + "\" is not a number; it reads as 0");
            return 0;
    }
}

// The lock that makes one copy of the game the only writer of a data folder: flock() on
// DIR/progress.lock, which the system releases when the process ends, however it ends. The
// file holds the process id of the copy that holds it, for the others' message.
struct FolderLock {
    enum State { Held, Other, Unavailable } state = Unavailable;
    int fd = -1;      // while held
    std::string why;  // when not held: for the message
};

FolderLock LockFolder(const fs::path& dir) {
    FolderLock out;
    const fs::path file = dir / SqliteStore::kLockFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int openError = errno;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a lock needs no write access
    if (fd < 0) {
        out.why = "the data folder " + dir.string() + " cannot be written (" +
                  std::strerror(openError) + ")";
        return out;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
            out.state = FolderLock::Other;
            out.why = "another copy of the game" +
                      (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
                      " is using the data folder " + dir.string();
        } else {
            out.why = "the data folder " + dir.string() + " cannot be locked (" +
                      std::strerror(err) + ")";
        }
        ::close(fd);
        return out;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // Only the message of another copy misses the number.
    }
    out.state = FolderLock::Held;
    out.fd = fd;
    return out;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& dir, std::string* message,
                                               Committer committer) {
    if (message) message->clear();
    const char* notSaved = "; progress will not be saved";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Tell(message,
             "cannot create the data folder " + dir.string() + ": " + ec.message() + notSaved);
        return nullptr;
    }
    const fs::path path = dir / kFileName;
    FolderLock lock = LockFolder(dir);
    Opened read = OpenForReading(path);
    if (read.verdict == Verdict::Damaged) {
        if (lock.state == FolderLock::Other) {
            // Its owner may be in the middle of using it: not ours to move.
            Tell(message, path.string() + " looks damaged (" + read.why + ") but " + lock.why +
                              "; it was left as it is" + notSaved);
            return nullptr;
        }
        std::string error;
        auto aside = MoveAside(path, &error);
        if (!aside) {
            Tell(message, path.string() + " is damaged (" + read.why +
                              ") and could not be moved aside (" + error +
                              "); it was left as it is" + notSaved);
            return nullptr;
        }
        Tell(message, path.string() + " is damaged (" + read.why + "); it was moved to " +
                          aside->string() + " and a new, empty store was started");
        read = OpenForReading(path);
    }
    if (read.verdict != Verdict::Ok && read.verdict != Verdict::Absent) {
        std::string what = read.verdict == Verdict::Locked ? " is in use by another process ("
                                                           : " cannot be opened (";
        Tell(message, path.string() + what + read.why + ")" + notSaved);
        return nullptr;
    }
    const bool existed = read.verdict == Verdict::Ok;

    // Why this run cannot write the store, when it cannot.
    std::string why;
    if (lock.state == FolderLock::Held) {
        Opened write = OpenForWriting(path, existed);
        if (write.verdict == Verdict::Ok) {
            sqlite3_close_v2(read.db);
            std::unique_ptr<SqliteStore> store(new SqliteStore(path, write.db));
            store->lockFd_ = lock.fd;
            std::string error;
            if (!store->Start(committer, &error)) {
                Tell(message, path.string() + " cannot be written (" + error + ")" + notSaved);
                return nullptr;
            }
            return store;
        }
        if (write.verdict != Verdict::ReadOnly) {
            sqlite3_close_v2(read.db);
            ::close(lock.fd);
            Tell(message, path.string() + " cannot be " + (existed ? "opened" : "created") + " (" +
                              write.why + ")" + notSaved);
            return nullptr;
        }
        why = FolderWritable(dir) ? path.string() + " cannot be written (" + write.why + ")"
                                  : "the data folder " + dir.string() + " cannot be written";
    } else {
        why = lock.why;
    }
    if (lock.fd >= 0) ::close(lock.fd);
    if (!existed) {
        Tell(message, why + notSaved);
        return nullptr;
    }
    // Healthy but not ours to write: play on with what it holds, and save nothing.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, read.db));
    store->readOnly_ = true;
    store->LoadValues();
    sqlite3_close_v2(store->db_);
    store->db_ = nullptr;
    Tell(message, why + "; the game plays on with the progress stored there" + notSaved);
    return store;
}

SqliteStore::SqliteStore(fs::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}

bool SqliteStore::Start(Committer committer, std::string* error) {
    if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) !=
        SQLITE_OK) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    LoadValues();
    // Replaces the automatic checkpoint (already off) with the count the writer goes by.
    sqlite3_wal_hook(db_, &SqliteStore::OnWalCommit, this);
    commitOnCaller_ = committer == Committer::Caller;
    if (!commitOnCaller_) writer_ = std::thread([this] { WriterLoop(); });
    return true;
}

void SqliteStore::LoadValues() {
    int code = SQLITE_OK;
    auto tables =
        QueryText(db_, "SELECT count(*) FROM sqlite_schema WHERE name = 'settings'", &code);
    if (tables && *tables == "0") return;  // a database nothing was stored in yet
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        Report(std::string("cannot read the stored values: ") + sqlite3_errmsg(db_));
        return;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto* k = sqlite3_column_text(stmt, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k), sqlite3_column_bytes(stmt, 0));
        int value = ToInt(stmt, 1, key);
        values_.insert_or_assign(std::move(key), value);
    }
    sqlite3_finalize(stmt);
}

SqliteStore::~SqliteStore() {
    if (readOnly_) return;  // no connection, no lock, nothing to commit
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopWriter_ = true;
        }
        writerWake_.notify_one();
        writer_.join();  // it commits what is queued before it stops
    }
    std::lock_guard db(dbMutex_);
    sqlite3_finalize(upsert_);
    int logFrames = 0, copied = 0;
    int code =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    if (code != SQLITE_OK && code != SQLITE_BUSY) {
        Report("final checkpoint of " + path_.string() + " failed: " + sqlite3_errmsg(db_));
    }
    if (sqlite3_close(db_) != SQLITE_OK) {
        Report("closing " + path_.string() + " failed: " + sqlite3_errmsg(db_));
        sqlite3_close_v2(db_);
    }
    if (lockFd_ >= 0) ::close(lockFd_);  // after the last write: the next copy may go on
}

int SqliteStore::GetInt(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SqliteStore::SetInt(std::string_view key, int value) {
    if (commitOnCaller_) {
        CommitOnCaller({std::string(key), value});
        return;
    }
    bool wake;
    {
        std::lock_guard lock(mutex_);
        if (auto it = values_.find(key); it != values_.end()) {
            it->second = value;
        } else {
            values_.emplace(std::string(key), value);
        }
        if (readOnly_) return;  // kept for this run only, as Open said
        queue_.push_back({std::string(key), value});
        ++queued_;
        wake = writerWaiting_;
    }
    // A busy writer finds the write when it comes back for more; only a sleeping one needs
    // the (system call) wake.
    if (wake) writerWake_.notify_one();
}

std::vector<std::pair<std::string, int>> SqliteStore::All() {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

void SqliteStore::AtSafePoint() {
    if (readOnly_) return;
    if (commitOnCaller_) {
        std::scoped_lock locks(dbMutex_, mutex_);
        if (sinceCheckpoint_ > 0 && RunCheckpoint()) sinceCheckpoint_ = 0;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (sinceCheckpoint_ == 0 && queue_.empty()) return;
        checkpointWanted_ = true;
    }
    writerWake_.notify_one();
}

void SqliteStore::Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queued_;
    flushed_.wait(lock, [&] { return committed_ >= target; });
}

bool SqliteStore::Checkpoint() {
    if (readOnly_) return false;
    Flush();
    std::lock_guard db(dbMutex_);
    bool whole = RunCheckpoint();
    std::lock_guard lock(mutex_);
    if (whole) sinceCheckpoint_ = 0;
    return whole;
}

int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqliteStore*>(self)->walFrames_ = frames;  // on the writer, under dbMutex_
    return SQLITE_OK;
}

void SqliteStore::Commit(const Write& write) {
    // The key is bound as a parameter, never spliced into the SQL text.
    sqlite3_bind_text64(upsert_, 1, write.key.data(), write.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, write.value);
    int code = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (code != SQLITE_DONE) {
        // The value stays in memory for this run; say so once, not on every write.
        if (!writeFailing_) {
            Report("cannot save \"" + write.key + "\" to " + path_.string() + ": " +
                   sqlite3_errmsg(db_) + "; changes are kept until the game closes only");
        }
        writeFailing_ = true;
    } else if (writeFailing_) {
        Report("saving to " + path_.string() + " works again");
        writeFailing_ = false;
    }
}

bool SqliteStore::RunCheckpoint() {
    // PASSIVE: with the writer the only user of the database it copies the whole log, and
    // the next commit starts the log again from its beginning.
    int logFrames = 0, copied = 0;
    int code =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (code != SQLITE_OK) {
        if (code != SQLITE_BUSY && !checkpointFailing_) {
            Report("checkpoint of " + path_.string() + " failed: " + sqlite3_errmsg(db_));
            checkpointFailing_ = true;
        }
        return false;
    }
    checkpointFailing_ = false;
    walFrames_ = 0;
    return copied == logFrames;
}

void SqliteStore::CommitOnCaller(const Write& write) {
    // The same order as the writer's: the in-memory copy first, then the commit, then a
    // checkpoint once the log is long.
    std::scoped_lock locks(dbMutex_, mutex_);
    values_.insert_or_assign(write.key, write.value);
    ++queued_;
    Commit(write);
    ++committed_;
    ++sinceCheckpoint_;
    if (walFrames_ >= kCheckpointFrames && RunCheckpoint()) sinceCheckpoint_ = 0;
}

void SqliteStore::WriterLoop() {
    std::deque<Write> batch;
    std::unique_lock lock(mutex_);
    while (true) {
        writerWaiting_ = true;
        writerWake_.wait(lock,
                         [this] { return stopWriter_ || !queue_.empty() || checkpointWanted_; });
        writerWaiting_ = false;
        if (queue_.empty() && !checkpointWanted_) return;  // stopping, with nothing left
        batch.swap(queue_);
        bool checkpoint = checkpointWanted_;
        checkpointWanted_ = false;
        lock.unlock();

        // Writes committed since the last whole checkpoint, in this batch.
        std::uint64_t pending = 0;
        bool checkpointed = false;
        {
            std::lock_guard db(dbMutex_);
            for (const auto& write : batch) {
                Commit(write);
                ++pending;
                if (walFrames_ >= kCheckpointFrames && RunCheckpoint()) {
                    pending = 0;
                    checkpointed = true;
                }
            }
            if (checkpoint && RunCheckpoint()) {
                pending = 0;
                checkpointed = true;
            }
        }
        const auto done = batch.size();
        batch.clear();

        lock.lock();
        committed_ += done;
        sinceCheckpoint_ = (checkpointed ? 0 : sinceCheckpoint_) + pending;
        flushed_.notify_all();
    }
}

}  // namespace glint
