#pragma once
// The settings store on disk: an SQLite database DIR/progress.db holding one table
// settings(key TEXT PRIMARY KEY, value INTEGER).
//
// Writes. SetInt, from any thread, updates the in-memory copy of the table and hands the
// write to the store's writer thread, which commits it at once as its own transaction; the
// calling thread never touches the disk, so a write costs it about a microsecond whatever the
// disk is doing. The log is in write-ahead mode with synchronous=NORMAL: a commit appends a
// page to progress.db-wal without an fsync and survives the game being killed, once
// committed: normally some tens of microseconds after SetInt returns, up to the length of a
// checkpoint (milliseconds) when one is running. A power cut can lose the last moments.
// The destructor and Flush() wait for every queued write. SQLite's automatic checkpoint, which
// copies the log into the database with two fsyncs and stalls the committing thread for 10-20 ms,
// is switched off. The writer runs the checkpoint itself, between two writes, once the log passes
// kCheckpointFrames pages and at the next AtSafePoint() after any write; writes made meanwhile wait
// in its queue. (A checkpoint on a second connection while the main thread commits was tried first:
// its fsync stalled the main thread's commits by as much as 22 ms on ext4.)
//
// Without threads (the browser build), Open(..., Committer::Caller) commits each write inside
// SetInt on the calling thread instead; the log and checkpoints work the same, run by the
// caller at the same moments.
//
// Reads. The table is read into memory when the store opens and every SetInt updates that
// copy before returning, so a read on any thread sees the latest write and costs no disk
// access. A stored value outside the int range (written by something else) reads as the
// nearest int; a value that is not a number reads as 0. Either way it gets a warning and
// stays on disk untouched until the game writes that key.
//
// Damage. A file that SQLite cannot open, that is not a database, that fails
// PRAGMA integrity_check or whose settings table has another shape is moved aside, with its
// -wal and -shm files, to progress.db.damaged-YYYYMMDD-HHMMSS (-2, -3... when that name is
// taken), and a fresh store starts in its place. The checks run on a read-only connection,
// so the copy is the file as it was found; it is never deleted or overwritten. The database is
// moved first, then its log and index, so a move cut short (the game killed between the
// renames) leaves a log where the database was and no database beside it. Before it opens
// anything the next start puts such a log with the newest copy moved aside that has none (the
// move the kill cut short), or aside under a name of its own: a new database opened beside it
// would delete it, so the copy kept is whole. Only logs can be left behind this way, never a
// live database. A database that another process holds locked is left alone.
//
// Not a file. A progress.db (or its -wal, -shm, -journal, or progress.lock) that is a FIFO, a
// folder, a socket or a device is refused before anything opens it, with the path and what
// it is: opening a FIFO would wait for a writer for ever.
//
// Failing writes. A commit that fails (a full disk, another process holding SQLite's write
// lock) is said once; that write and every later one wait in memory, the latest value of
// each key, and are committed together as one transaction as soon as a retry (every
// kRetryMs, and at the exit) gets through, which says that saving works again. Waiting for
// a lock never stalls the game (the writer thread waits) and never holds up its exit by more
// than kExitGraceMs; what still could not be saved then is listed once, key by key. While
// the disk is nearly full the log is folded into the database sooner, so that the log
// itself never takes more than a quarter of the free space.
//
// Lost folder. After each batch of commits the writer checks that the database file is still
// the one it opened. When the data folder (or the file) was removed or replaced while the
// game runs, it says so, makes the folder again, takes its lock and writes the whole record
// into a fresh database there; when that cannot be done it says once that progress is not
// being saved.
//
// Long paths. SQLite names files by paths of at most 512 bytes; a longer data folder path
// (Linux allows 4,096) is opened through a short alias of the folder (/proc/self/fd/N).
//
// One writer. The store holds a lock on its folder (flock on DIR/progress.lock, released by
// the system when the process ends in any way) for as long as it is open. Another store on
// the same folder, in this process or another copy of the game, opens read-only.
//
// Read-only. A healthy file that cannot be written here (the file or its folder is
// read-only, or another copy of the game holds the folder's lock) is neither damaged nor
// moved: its values are read, the store works in memory from them, writes change only that
// copy, and Open says once that progress will not be saved. Nothing is ever written to it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace glint {

class SqliteStore final : public SettingsStore {
public:
    static constexpr const char* kFileName = "progress.db";
    // Log size, in pages, past which the writer checkpoints (SQLite's own default is 1000).
    // Less while the disk is nearly full (see "Failing writes").
    static constexpr int kCheckpointFrames = 500;
    // How often failing writes are tried again.
    static constexpr int kRetryMs = 250;
    // The most that failing writes add to closing the store.
    static constexpr int kExitGraceMs = 500;

    static constexpr const char* kLockFileName = "progress.lock";

    // Who commits the writes: the store's own writer thread, or the thread that calls SetInt
    // (for platforms without threads; a commit then costs the caller tens of microseconds).
    enum class Committer { WriterThread, Caller };

    // Opens DIR/progress.db, creating DIR and the database when missing. A damaged file is
    // moved aside and replaced by a fresh store (the returned store is usable, and *message
    // says what happened). A healthy file this run cannot write gives a read-only store (see
    // above). Returns nullptr when no store can be had (DIR cannot be created, there is no
    // database and none can be made, the damaged file cannot be moved aside, another process
    // locks it, a store file is no regular file): the caller falls back to a MemoryStore; the
    // message already says that progress will not be saved. Every problem is printed to stderr
    // once and, when `message` is not null, returned in it; *message is left empty when all
    // went well.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& dir, std::string* message,
                                             Committer committer = Committer::WriterThread);
    // Commits every pending write, copies the whole log into the database and closes it.
    ~SqliteStore() override;

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int value) override;
    bool Contains(std::string_view key) override;
    std::vector<std::pair<std::string, int>> All() override;
    // Asks the writer to checkpoint when anything was written since its last one. Returns at
    // once; the checkpoint runs on the writer thread.
    void AtSafePoint() override;

    // Waits until every write made before the call has been tried: committed to the log, or
    // kept to be tried again (see "Failing writes").
    void Flush();
    // Flushes, then copies the log into the database file on the calling thread (it waits
    // for an fsync: not for the frame loop). True when the whole log was copied.
    bool Checkpoint();
    // The database file.
    const std::filesystem::path& Path() const { return path_; }
    // True when this run saves nothing (see "Read-only" above).
    bool ReadOnly() const { return readOnly_; }

private:
    struct Write {
        std::string key;
        int value;
    };
    using Clock = std::chrono::steady_clock;

    SqliteStore(std::filesystem::path path, sqlite3* db);
    bool Start(Committer committer, std::string* error);
    bool Prepare(std::string* error);
    void LoadValues();
    void WriterLoop();
    void CommitWrites(const std::deque<Write>& writes);
    bool CommitOne(const Write& write, int* code);
    bool RetryBacklog();
    bool CommitAll(const std::map<std::string, int, std::less<>>& values, int* code);
    void CommitOnCaller(const Write& write);
    bool RunCheckpoint();
    void UpdateCheckpointFrames();
    void WatchFile();
    bool Reconnect(std::string* why);
    void CloseConnection();
    void RememberFile();
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int frames);
    static int OnBusy(void* self, int count);

    const std::filesystem::path path_;

    // The in-memory copy of the table and the writer's queue.
    std::mutex mutex_;
    std::map<std::string, int, std::less<>> values_;
    std::deque<Write> queue_;            // a deque: growing it never moves what is queued
    std::uint64_t queued_ = 0;           // writes ever queued
    std::uint64_t committed_ = 0;        // writes ever taken off the queue and committed (or kept)
    std::uint64_t sinceCheckpoint_ = 0;  // dbSinceCheckpoint_ as of the writer's last batch
    bool checkpointWanted_ = false;
    bool writerWaiting_ = false;
    bool stopWriter_ = false;
    std::condition_variable writerWake_;
    std::condition_variable flushed_;

    // The connection and what the writer keeps: used by the writer thread, and by Checkpoint()
    // and the destructor, under dbMutex_.
    std::mutex dbMutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int walFrames_ = 0;
    std::uint64_t dbSinceCheckpoint_ = 0;  // commits since the last whole checkpoint
    int checkpointFrames_ = kCheckpointFrames;
    int pageBytes_ = 4096;
    bool checkpointFailing_ = false;
    // Writes that failed and every write after them, the latest value of each key, waiting
    // for a retry; why the last try failed; when the next one is due.
    std::map<std::string, int, std::less<>> backlog_;
    std::string backlogError_;
    bool backlogFull_ = false;  // the last failure was a full disk
    Clock::time_point nextRetry_{};
    // The database file as opened (device and inode), to notice it going away.
    std::uint64_t fileDevice_ = 0, fileInode_ = 0;
    bool lost_ = false;  // its folder went away and could not be made again
    bool readOnly_ = false;
    int lockFd_ = -1;         // the folder's lock, while this store is its writer
    int folderFd_ = -1;       // the folder's handle behind a long path's alias
    std::string sqlitePath_;  // the name SQLite opens the file by
    // Waiting for a lock ends at this steady-clock time (nanoseconds) once the store closes.
    std::atomic<std::int64_t> exitDeadline_{INT64_MAX};
    Clock::time_point busySince_{};

    bool commitOnCaller_ = false;
    std::thread writer_;
};

}  // namespace glint
