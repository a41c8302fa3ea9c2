#include "engine/store/sqlite_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER)";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// How long a connection waits for another process holding the database before giving up:
// while the store opens, and for each try of the writer (whose failed writes wait in memory
// for the next try).
constexpr int kBusyTimeoutMs = 1000;
constexpr int kWriterBusyMs = 250;
// The files SQLite keeps beside the database.
constexpr const char* kSideFiles[] = {"-wal", "-shm"};

const char* kNotSaved = "; progress will not be saved";

void Report(std::string_view text) { LogWarning("store", text); }

// Adds `text` to *message (when there is one) and prints it.
void Tell(std::string* message, const std::string& text) {
    Report(text);
    if (message) {
        if (!message->empty()) *message += '\n';
        *message += text;
    }
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path With(const fs::path& path, const char* suffix) { return path.string() + suffix; }

// ---- Long paths -------------------------------------------------------------------------

// SQLite's file layer keeps a file's resolved path in 512 bytes. A database whose path is
// longer is named by an alias through an open handle on its folder, /proc/self/fd/N/NAME,
// and opened through a copy of the default file layer that takes such a name as it stands
// (the default one would resolve the alias back into the long path).
constexpr size_t kSqlitePathLimit = 500;
constexpr const char* kAliasVfs = "glint-folder-alias";
constexpr std::string_view kAliasPrefix = "/proc/self/fd/";
sqlite3_vfs* gBaseVfs = nullptr;

int AliasFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    const std::string_view text(name);
    if (text.starts_with(kAliasPrefix)) {
        if (text.size() + 1 > static_cast<size_t>(size)) return SQLITE_CANTOPEN;
        std::memcpy(out, name, text.size() + 1);
        return SQLITE_OK;
    }
    return gBaseVfs->xFullPathname(gBaseVfs, name, size, out);
}

const char* AliasVfs() {
    static const char* const name = []() -> const char* {
        gBaseVfs = sqlite3_vfs_find(nullptr);
        if (!gBaseVfs) return nullptr;
        // Everything else (its private data included) is the default layer's own.
        static sqlite3_vfs alias = *gBaseVfs;
        alias.zName = kAliasVfs;
        alias.xFullPathname = AliasFullPathname;
        alias.pNext = nullptr;
        return sqlite3_vfs_register(&alias, 0) == SQLITE_OK ? kAliasVfs : nullptr;
    }();
    return name;
}

// How SQLite is to name a database file.
struct SqliteName {
    std::string path;
    const char* vfs = nullptr;  // nullptr: the default file layer
};

// The file's own path when SQLite can take it; else an alias, whose folder handle is returned
// in *folderFd (to be closed once no connection uses the alias).
SqliteName NameFor(const fs::path& path, int* folderFd) {
    *folderFd = -1;
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec || full.string().size() < kSqlitePathLimit) return {path.string(), nullptr};
#ifdef O_PATH
    const char* vfs = AliasVfs();
    if (!vfs) return {path.string(), nullptr};
    const int fd = ::open(full.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {path.string(), nullptr};
    *folderFd = fd;
    return {std::string(kAliasPrefix) + std::to_string(fd) + "/" + full.filename().string(), vfs};
#else
    return {path.string(), nullptr};
#endif
}

// A folder handle for the length of a scope.
struct FolderHandle {
    int fd = -1;
    FolderHandle() = default;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

// ---- Opening and checking ---------------------------------------------------------------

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
    const auto size = fs::file_size(With(path, "-wal"), ec);
    return !ec && size > 0;
}

// The path as an SQLite URI "file:" name: everything but unreserved bytes percent-encoded.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    char hex[4];
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri;
}

// The first of the store's files that is there but is no regular file (a FIFO would block
// the open for good, a folder is no database), as a message; empty when there is none.
std::string NotAFile(const fs::path& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path file = With(path, suffix);
        if (std::string why = NotARegularFile(file.string()); !why.empty())
            return file.string() + " " + why;
    }
    return {};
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
void RecoverWithWriter(const SqliteName& name) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.path.c_str(), &db, SQLITE_OPEN_READWRITE, name.vfs) == SQLITE_OK) {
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
Opened OpenForReading(const fs::path& path, const SqliteName& name) {
    Opened out;
    if (!Exists(path)) {
        out.verdict = Verdict::Absent;
        return out;
    }
    auto attempt = [&](const std::string& file, int flags) {
        sqlite3_close_v2(out.db);
        out.db = nullptr;
        int code = sqlite3_open_v2(file.c_str(), &out.db, flags, name.vfs);
        if (code != SQLITE_OK) {
            out.why = out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(code);
            return code;
        }
        sqlite3_extended_result_codes(out.db, 1);
        sqlite3_busy_timeout(out.db, kBusyTimeoutMs);
        return CheckHealth(out.db, &out.why);
    };
    int code = attempt(name.path, SQLITE_OPEN_READONLY);
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if ((code & 0xff) == SQLITE_READONLY && FolderWritable(dir)) {
        // A transaction cut short by a crash (a hot journal) or a log that needs recovering:
        // only a writer can bring the file up to date, which is SQLite's own crash recovery,
        // not damage. Let one do it, then check again.
        RecoverWithWriter(name);
        code = attempt(name.path, SQLITE_OPEN_READONLY);
    }
    if ((code & 0xff) == SQLITE_CANTOPEN && !FolderWritable(dir)) {
        if (HasUnfinishedLog(path)) {
            out.verdict = Verdict::Failed;
            out.why = "its folder cannot be written and it has an unfinished log";
            sqlite3_close_v2(out.db);
            out.db = nullptr;
            return out;
        }
        code = attempt(FileUri(name.path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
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
Opened OpenForWriting(const SqliteName& name, bool existed) {
    Opened out;
    auto fail = [&](int code, std::string why) {
        const Verdict v = VerdictFor(code, existed);
        out.verdict = existed && v == Verdict::Damaged ? Verdict::ReadOnly : v;
        out.why = std::move(why);
        sqlite3_close_v2(out.db);
        out.db = nullptr;
        return out;
    };
    int code = sqlite3_open_v2(name.path.c_str(), &out.db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, name.vfs);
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
        Report("could not switch " + name.path + " to write-ahead logging (journal mode " + *mode +
               "); writes will be slower");
    }
    for (const char* pragma : {"PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0"}) {
        if (!QueryText(out.db, pragma, &code)) return fail(code, sqlite3_errmsg(out.db));
    }
    code = sqlite3_exec(out.db, kCreateTable, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code, sqlite3_errmsg(out.db));
    out.verdict = Verdict::Ok;
    return out;
}

// ---- Moving a damaged store aside --------------------------------------------------------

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
    if (Exists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// For the kill harness (tests/reliability/): GLINT_STORE_MOVE_PAUSE_MS=N waits N ms between
// the renames of a move aside, so that a kill can land between them.
void PauseBetweenRenames() {
    static const int ms = [] {
        const char* text = std::getenv("GLINT_STORE_MOVE_PAUSE_MS");
        return text ? std::clamp(std::atoi(text), 0, 10000) : 0;
    }();
    if (ms > 0) ::usleep(static_cast<useconds_t>(ms) * 1000);
}

const char* const kAsideMark = ".damaged-";

// A name for an aside copy that nothing uses yet (nor its -wal or -shm): the database's name,
// .damaged- and the time, with -2, -3... when that is taken. `n` counts the tries.
fs::path AsideName(const fs::path& path, int n) {
    const std::string base = path.string() + kAsideMark + Timestamp();
    return n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
}

bool AsideNameFree(const fs::path& aside) {
    return !Exists(aside) && !Exists(With(aside, "-wal")) && !Exists(With(aside, "-shm"));
}

// Moves the database, then its -wal and -shm files, to a fresh .damaged-TIME name. Returns
// that name, or nullopt with *error set. The database goes first: a move cut short leaves
// only logs behind, never a database without its log, and the next start puts those logs
// with it (FinishInterruptedMove).
std::optional<fs::path> MoveAside(const fs::path& path, std::string* error) {
    for (int n = 1; n <= 1000; ++n) {
        const fs::path aside = AsideName(path, n);
        if (!AsideNameFree(aside)) continue;
        int err = RenameNoReplace(path, aside);
        if (err == EEXIST) continue;
        if (err != 0) {
            *error = std::strerror(err);
            return std::nullopt;
        }
        for (const char* suffix : kSideFiles) {
            const fs::path from = With(path, suffix);
            if (!Exists(from)) continue;
            PauseBetweenRenames();
            err = RenameNoReplace(from, With(aside, suffix));
            if (err != 0) {
                // A log left behind would be replayed into the fresh database: put what was
                // moved back and give up rather than start a store on top of it.
                *error = "could not move " + from.string() + ": " + std::strerror(err);
                for (const char* back : kSideFiles) {
                    if (back == suffix) break;
                    RenameNoReplace(With(aside, back), With(path, back));
                }
                RenameNoReplace(aside, path);
                return std::nullopt;
            }
        }
        return aside;
    }
    *error = "every .damaged name for this second is taken";
    return std::nullopt;
}

// Orders aside names by when they were made: the time in the name, then the -N counter.
bool MadeBefore(const std::string& a, const std::string& b) {
    auto parts = [](const std::string& name) {
        const size_t at = name.rfind(kAsideMark);
        std::string rest = at == std::string::npos ? name : name.substr(at + 9);
        long n = 1;
        if (rest.size() > 15 && rest[15] == '-') {
            n = std::strtol(rest.c_str() + 16, nullptr, 10);
            rest.resize(15);
        }
        return std::make_pair(rest, n);
    };
    return parts(a) < parts(b);
}

// A database found without its database file but with its log (-wal, -shm) beside it: a move
// aside cut short after the database was moved, or a database removed by hand. Opening a new
// database there would delete that log, so the log is put with the newest aside database that
// has none (the move the kill interrupted), or moved aside under a name of its own. Call with
// the folder's lock held.
void KeepOrphanedLog(const fs::path& path, std::string* message) {
    if (Exists(path)) return;
    std::vector<const char*> found;
    for (const char* suffix : kSideFiles)
        if (Exists(With(path, suffix))) found.push_back(suffix);
    if (found.empty()) return;
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string stem = path.filename().string() + kAsideMark;
    std::optional<std::string> newest;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(stem) || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        bool lacks = true;
        for (const char* suffix : found) lacks = lacks && !Exists(With(dir / name, suffix));
        if (lacks && (!newest || MadeBefore(*newest, name))) newest = name;
    }
    fs::path target;
    if (newest) {
        target = dir / *newest;
    } else {
        for (int n = 1; n <= 1000 && target.empty(); ++n)
            if (AsideNameFree(AsideName(path, n))) target = AsideName(path, n);
        if (target.empty()) return;
    }
    for (const char* suffix : found) {
        if (const int err = RenameNoReplace(With(path, suffix), With(target, suffix)); err != 0) {
            Tell(message, "the log " + With(path, suffix).string() +
                              " has no database beside it and could not be moved aside (" +
                              std::strerror(err) + ")");
            return;
        }
    }
    Tell(message, "the log of a store was found without the store (" + path.string() +
                      "); it was put with " + target.string() +
                      (newest ? ", the damaged store it belongs to" : ""));
}

// ---- Reading values ----------------------------------------------------------------------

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

// ---- The folder's lock -------------------------------------------------------------------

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
    if (std::string why = NotARegularFile(file.string()); !why.empty()) {
        out.why = file.string() + " " + why + ", so the data folder cannot be locked";
        return out;
    }
    // Non-blocking: a FIFO put there after the look must not stall the open.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    const int openError = errno;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a lock needs no write
    if (fd < 0) {
        out.why = "the data folder " + dir.string() + " cannot be written (" +
                  std::strerror(openError) + ")";
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.why = file.string() + " is " + FileKindName(st.st_mode) +
                  ", not a file, so the data folder cannot be locked";
        ::close(fd);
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

// What the writer's failing commit was about, for its message.
std::string Listed(const std::map<std::string, int, std::less<>>& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        if (!text.empty()) text += ", ";
        text += "\"" + key + "\" " + std::to_string(value);
    }
    return text;
}

std::int64_t Nanoseconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& dir, std::string* message,
                                               Committer committer) {
    if (message) message->clear();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Tell(message,
             "cannot create the data folder " + dir.string() + ": " + ec.message() + kNotSaved);
        return nullptr;
    }
    const fs::path path = dir / kFileName;
    FolderLock lock = LockFolder(dir);
    auto giveUp = [&](const std::string& why) {
        if (lock.fd >= 0) ::close(lock.fd);
        Tell(message, why + kNotSaved);
        return nullptr;
    };
    if (std::string why = NotAFile(path); !why.empty()) return giveUp(why);
    if (lock.state == FolderLock::Held) KeepOrphanedLog(path, message);
    FolderHandle folder;
    const SqliteName name = NameFor(path, &folder.fd);
    Opened read = OpenForReading(path, name);
    if (read.verdict == Verdict::Damaged) {
        if (lock.state == FolderLock::Other) {
            // Its owner may be in the middle of using it: not ours to move.
            return giveUp(path.string() + " looks damaged (" + read.why + ") but " + lock.why +
                          "; it was left as it is");
        }
        std::string error;
        auto aside = MoveAside(path, &error);
        if (!aside) {
            return giveUp(path.string() + " is damaged (" + read.why +
                          ") and could not be moved aside (" + error + "); it was left as it is");
        }
        Tell(message, path.string() + " is damaged (" + read.why + "); it was moved to " +
                          aside->string() + " and a new, empty store was started");
        read = OpenForReading(path, name);
    }
    if (read.verdict != Verdict::Ok && read.verdict != Verdict::Absent) {
        std::string what = read.verdict == Verdict::Locked ? " is in use by another process ("
                                                           : " cannot be opened (";
        std::string why = path.string() + what + read.why + ")";
        if (name.vfs == nullptr && path.string().size() >= kSqlitePathLimit)
            why += " (SQLite takes paths of up to 512 bytes; this one has " +
                   std::to_string(path.string().size()) + ")";
        return giveUp(why);
    }
    const bool existed = read.verdict == Verdict::Ok;

    // Why this run cannot write the store, when it cannot.
    std::string why;
    if (lock.state == FolderLock::Held) {
        Opened write = OpenForWriting(name, existed);
        if (write.verdict == Verdict::Ok) {
            sqlite3_close_v2(read.db);
            std::unique_ptr<SqliteStore> store(new SqliteStore(path, write.db));
            store->lockFd_ = lock.fd;
            store->folderFd_ = folder.Release();
            store->sqlitePath_ = name.path;
            std::string error;
            if (!store->Start(committer, &error)) {
                Tell(message, path.string() + " cannot be written (" + error + ")" + kNotSaved);
                return nullptr;
            }
            return store;
        }
        if (write.verdict != Verdict::ReadOnly) {
            sqlite3_close_v2(read.db);
            return giveUp(path.string() + " cannot be " + (existed ? "opened" : "created") + " (" +
                          write.why + ")");
        }
        why = FolderWritable(dir) ? path.string() + " cannot be written (" + write.why + ")"
                                  : "the data folder " + dir.string() + " cannot be written";
    } else {
        why = lock.why;
    }
    if (lock.fd >= 0) ::close(lock.fd);
    if (!existed) {
        Tell(message, why + kNotSaved);
        return nullptr;
    }
    // Healthy but not ours to write: play on with what it holds, and save nothing.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, read.db));
    store->readOnly_ = true;
    store->LoadValues();
    sqlite3_close_v2(store->db_);
    store->db_ = nullptr;
    Tell(message, why + "; the game plays on with the progress stored there" + kNotSaved);
    return store;
}

SqliteStore::SqliteStore(fs::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}

bool SqliteStore::Prepare(std::string* error) {
    if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) !=
        SQLITE_OK) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    // Replaces the automatic checkpoint (already off) with the count the writer goes by, and
    // the fixed busy wait with one that the close can cut short.
    sqlite3_wal_hook(db_, &SqliteStore::OnWalCommit, this);
    sqlite3_busy_handler(db_, &SqliteStore::OnBusy, this);
    int code = SQLITE_OK;
    if (auto size = QueryText(db_, "PRAGMA page_size", &code))
        pageBytes_ = std::atoi(size->c_str());
    if (pageBytes_ <= 0) pageBytes_ = 4096;
    walFrames_ = 0;
    UpdateCheckpointFrames();
    RememberFile();
    return true;
}

bool SqliteStore::Start(Committer committer, std::string* error) {
    if (!Prepare(error)) return false;
    LoadValues();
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
    // From now on a lock held by another process is waited for only this long.
    exitDeadline_ = Nanoseconds(Clock::now() + std::chrono::milliseconds(kExitGraceMs));
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopWriter_ = true;
        }
        writerWake_.notify_one();
        writer_.join();  // it commits what is queued, and tries the backlog once more
    }
    std::lock_guard db(dbMutex_);
    if (commitOnCaller_ && !backlog_.empty()) RetryBacklog();
    if (db_) {
        int logFrames = 0, copied = 0;
        const int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                                   &logFrames, &copied);
        if (code != SQLITE_OK && (code & 0xff) != SQLITE_BUSY) {
            Report("final checkpoint of " + path_.string() + " failed: " + sqlite3_errmsg(db_));
        }
    }
    if (!backlog_.empty()) {
        Report("could not save " + Listed(backlog_) + " to " + path_.string() + " (" +
               backlogError_ + "); these changes are lost");
    }
    CloseConnection();
    if (lockFd_ >= 0) ::close(lockFd_);  // after the last write: the next copy may go on
    if (folderFd_ >= 0) ::close(folderFd_);
}

void SqliteStore::CloseConnection() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_ && sqlite3_close(db_) != SQLITE_OK) {
        Report("closing " + path_.string() + " failed: " + sqlite3_errmsg(db_));
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
}

int SqliteStore::GetInt(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool SqliteStore::Contains(std::string_view key) {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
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
        if (!backlog_.empty() && Clock::now() >= nextRetry_) RetryBacklog();
        if (db_ && backlog_.empty() && dbSinceCheckpoint_ > 0) RunCheckpoint();
        sinceCheckpoint_ = dbSinceCheckpoint_;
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
    const bool whole = db_ && RunCheckpoint();
    std::lock_guard lock(mutex_);
    sinceCheckpoint_ = dbSinceCheckpoint_;
    return whole;
}

int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqliteStore*>(self)->walFrames_ = frames;  // on the writer, under dbMutex_
    return SQLITE_OK;
}

// Waits for another process's lock in short sleeps: up to kWriterBusyMs for each lock, and
// not past the close's deadline.
int SqliteStore::OnBusy(void* self, int count) {
    auto* store = static_cast<SqliteStore*>(self);
    const auto now = Clock::now();
    if (count == 0) store->busySince_ = now;
    const std::int64_t deadline =
        std::min(Nanoseconds(store->busySince_ + std::chrono::milliseconds(kWriterBusyMs)),
                 store->exitDeadline_.load());
    const std::int64_t left = deadline - Nanoseconds(now);
    if (left <= 0) return 0;
    ::usleep(static_cast<useconds_t>(std::min<std::int64_t>(left / 1000, 5000)) + 1);
    return 1;
}

// Commits one write as its own transaction. False with *code when it failed.
bool SqliteStore::CommitOne(const Write& write, int* code) {
    // The key is bound as a parameter, never spliced into the SQL text.
    sqlite3_bind_text64(upsert_, 1, write.key.data(), write.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, write.value);
    *code = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return *code == SQLITE_DONE;
}

// Commits every value of `values` in one transaction. False with *code when it failed (and
// nothing of it is stored).
bool SqliteStore::CommitAll(const std::map<std::string, int, std::less<>>& values, int* code) {
    *code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = *code == SQLITE_OK;
    for (auto it = values.begin(); ok && it != values.end(); ++it)
        ok = CommitOne({it->first, it->second}, code);
    if (ok) {
        *code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        ok = *code == SQLITE_OK;
    }
    if (!ok && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// While nothing fails each write is its own transaction, committed at once. The first that
// fails, and every write after it, wait in the backlog (a later write of a key replaces its
// value there), which is committed as one transaction when a retry gets through: so the file
// always holds the record as it was after some prefix of the writes, never a later write
// without an earlier one.
void SqliteStore::CommitWrites(const std::deque<Write>& writes) {
    for (const Write& write : writes) {
        if (lost_) break;
        if (!backlog_.empty()) {
            backlog_.insert_or_assign(write.key, write.value);
            continue;
        }
        int code = SQLITE_OK;
        if (CommitOne(write, &code)) {
            ++dbSinceCheckpoint_;
            if (walFrames_ >= checkpointFrames_) RunCheckpoint();
            continue;
        }
        backlogError_ = sqlite3_errmsg(db_);
        backlogFull_ = (code & 0xff) == SQLITE_FULL;
        Report("cannot save \"" + write.key + "\" to " + path_.string() + " (" + backlogError_ +
               "); the game keeps its changes and tries again");
        backlog_.insert_or_assign(write.key, write.value);
        nextRetry_ = Clock::now() + std::chrono::milliseconds(kRetryMs);
    }
}

bool SqliteStore::RetryBacklog() {
    // A full disk: a log that has been copied into the database starts again from its
    // beginning, in the space it already has.
    if (backlogFull_) RunCheckpoint();
    int code = SQLITE_OK;
    if (!CommitAll(backlog_, &code)) {
        backlogError_ = sqlite3_errmsg(db_);
        backlogFull_ = (code & 0xff) == SQLITE_FULL;
        nextRetry_ = Clock::now() + std::chrono::milliseconds(kRetryMs);
        return false;
    }
    Report("saving to " + path_.string() + " works again; the " + std::to_string(backlog_.size()) +
           " values changed meanwhile are saved");
    backlog_.clear();
    ++dbSinceCheckpoint_;
    return true;
}

bool SqliteStore::RunCheckpoint() {
    // PASSIVE: with the writer the only user of the database it copies the whole log, and
    // the next commit starts the log again from its beginning.
    int logFrames = 0, copied = 0;
    int code =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (code != SQLITE_OK) {
        if ((code & 0xff) != SQLITE_BUSY && !checkpointFailing_) {
            Report("checkpoint of " + path_.string() + " failed: " + sqlite3_errmsg(db_));
            checkpointFailing_ = true;
        }
        return false;
    }
    checkpointFailing_ = false;
    walFrames_ = 0;
    UpdateCheckpointFrames();
    if (copied != logFrames) return false;
    dbSinceCheckpoint_ = 0;
    return true;
}

// The log may take a quarter of the free space at most before it is folded into the database.
void SqliteStore::UpdateCheckpointFrames() {
    struct statvfs fs {};
    const fs::path dir = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
    if (::statvfs(dir.c_str(), &fs) != 0) return;
    const double free = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    const double frames = free / 4.0 / (pageBytes_ + 24);
    checkpointFrames_ = static_cast<int>(std::clamp(frames, 8.0, double(kCheckpointFrames)));
}

void SqliteStore::RememberFile() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        fileDevice_ = st.st_dev;
        fileInode_ = st.st_ino;
    }
}

// The database file is still the one that was opened; when it is not (its folder or the file
// was removed, or another file put in its place), the whole record goes into a new one.
void SqliteStore::WatchFile() {
    if (lost_) return;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && st.st_dev == fileDevice_ && st.st_ino == fileInode_)
        return;
    std::string why;
    if (Reconnect(&why)) return;
    lost_ = true;
    backlog_.clear();
    Report(path_.string() + " was removed while the game ran and cannot be made again (" + why +
           "); progress is not being saved");
}

bool SqliteStore::Reconnect(std::string* why) {
    Report(path_.string() +
           " was removed or replaced while the game ran; making it again with the whole record");
    // The old connection writes into files nobody can find any more: end it without copying
    // its log.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseConnection();
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;

    const fs::path dir = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        *why = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    FolderLock lock = LockFolder(dir);
    if (lock.state != FolderLock::Held) {
        *why = lock.why;
        return false;
    }
    lockFd_ = lock.fd;
    if (std::string problem = NotAFile(path_); !problem.empty()) {
        *why = problem;
        return false;
    }
    const SqliteName name = NameFor(path_, &folderFd_);
    sqlitePath_ = name.path;
    // A file someone put there meanwhile gets the checks any file gets at a start.
    Opened read = OpenForReading(path_, name);
    sqlite3_close_v2(read.db);
    if (read.verdict == Verdict::Damaged) {
        std::string error;
        auto aside = MoveAside(path_, &error);
        if (!aside) {
            *why = path_.string() + " is damaged and could not be moved aside (" + error + ")";
            return false;
        }
        Report(path_.string() + " is damaged (" + read.why + "); it was moved to " +
               aside->string());
    } else if (read.verdict != Verdict::Ok && read.verdict != Verdict::Absent) {
        *why = read.why;
        return false;
    }
    Opened write = OpenForWriting(name, Exists(path_));
    if (write.verdict != Verdict::Ok) {
        *why = write.why;
        return false;
    }
    db_ = write.db;
    if (!Prepare(why)) return false;
    // The whole record: every value the game holds, the newest of each key.
    std::map<std::string, int, std::less<>> record;
    {
        std::lock_guard lock(mutex_);
        record = values_;
    }
    int code = SQLITE_OK;
    if (!CommitAll(record, &code)) {
        backlog_ = std::move(record);
        backlogError_ = sqlite3_errmsg(db_);
        backlogFull_ = (code & 0xff) == SQLITE_FULL;
        nextRetry_ = Clock::now() + std::chrono::milliseconds(kRetryMs);
        Report("cannot save the record to " + path_.string() + " (" + backlogError_ +
               "); the game keeps its changes and tries again");
        return true;
    }
    backlog_.clear();
    ++dbSinceCheckpoint_;
    Report("made " + path_.string() + " again and saved the whole record (" +
           std::to_string(record.size()) + " values) there");
    return true;
}

void SqliteStore::CommitOnCaller(const Write& write) {
    // The same order as the writer's: the in-memory copy first, then the commit, then a
    // checkpoint once the log is long.
    std::scoped_lock locks(dbMutex_, mutex_);
    values_.insert_or_assign(write.key, write.value);
    ++queued_;
    CommitWrites(std::deque<Write>{write});
    if (!backlog_.empty() && Clock::now() >= nextRetry_) RetryBacklog();
    ++committed_;
    sinceCheckpoint_ = dbSinceCheckpoint_;
}

void SqliteStore::WriterLoop() {
    std::deque<Write> batch;
    std::unique_lock lock(mutex_);
    while (true) {
        writerWaiting_ = true;
        const auto ready = [this] { return stopWriter_ || !queue_.empty() || checkpointWanted_; };
        if (backlog_.empty() || lost_) {
            writerWake_.wait(lock, ready);
        } else {
            writerWake_.wait_until(lock, nextRetry_, ready);  // a retry is due then
        }
        writerWaiting_ = false;
        const bool stopping = stopWriter_;
        batch.swap(queue_);
        const bool checkpoint = checkpointWanted_;
        checkpointWanted_ = false;
        lock.unlock();

        std::uint64_t uncheckpointed = 0;
        {
            std::lock_guard db(dbMutex_);
            if (db_) {
                CommitWrites(batch);
                if (checkpoint && backlog_.empty()) RunCheckpoint();
                WatchFile();
                // At the close the backlog gets one more try, bounded by the close's deadline.
                if (!backlog_.empty() && !lost_ && (stopping || Clock::now() >= nextRetry_))
                    RetryBacklog();
            }
            uncheckpointed = dbSinceCheckpoint_;
        }
        const auto done = batch.size();
        batch.clear();

        lock.lock();
        committed_ += done;
        sinceCheckpoint_ = uncheckpointed;
        flushed_.notify_all();
        if (stopping && queue_.empty()) return;
    }
}

}  // namespace glint
