// The real glint on a machine that works against it: a data folder on a small disk that fills
// up and empties again, a database that another process holds locked, the data folder removed
// while the game runs, standard error piped into a reader that has gone. Each run plays the
// main menu's first-run record and then toggles the sound every few seconds of game time from a
// script, and runs on until the test ends it with SIGTERM; the test acts on the folder when the
// store trace or the game's messages show that it is time, and at the exit the record on disk
// must be what the game held in memory.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace glint {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sixteen first-run values, then a toggle every 5 s up to 300 s of game time.
constexpr size_t kFirstRunWrites = 16;
constexpr size_t kAllWrites = kFirstRunWrites + 60;

// glint running in the background, its standard error in a file (or on `stderrFd`).
class Glint {
public:
    Glint(const std::vector<std::string>& args, const fs::path& errors, int stderrFd = -1) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (stderrFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        std::vector<std::string> argv{GLINT_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (auto& a : argv) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        started_ = Clock::now();
        EXPECT_EQ(posix_spawn(&pid_, GLINT_BINARY, &actions, nullptr, pointers.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Glint() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    bool Running() {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) End();
        return !ended_;
    }
    // The exit status, or -signal when a signal ended it.
    int Wait() {
        if (!ended_ && ::waitpid(pid_, &status_, 0) == pid_) End();
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
    }
    // Seconds from the start, or from `since`, to the end.
    double Seconds(Clock::time_point since = {}) const {
        return std::chrono::duration<double>(ended_at_ -
                                             (since == Clock::time_point{} ? started_ : since))
            .count();
    }

private:
    void End() {
        ended_ = true;
        ended_at_ = Clock::now();
    }
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    Clock::time_point started_, ended_at_;
};

struct RunFiles {
    fs::path data, trace, dump, errors, script;
    std::vector<std::string> Args() const {
        return {"--headless",    "--data-dir",   data.string(), "--script",
                script.string(), "--seed",       "1",           "--store-trace",
                trace.string(),  "--dump-state", dump.string()};
    }
};

RunFiles MakeRun(const fs::path& data, const fs::path& work) {
    fs::create_directories(work);
    RunFiles r{data, work / "trace", work / "state.json", work / "errors", work / "toggles.txt"};
    std::ofstream script(r.script);
    for (int t = 5; t <= 300; t += 5) script << t << " click MuteBTN\n";
    return r;
}

size_t Lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return static_cast<size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// Waits until `done` holds; false when the game ended first or 20 s went by.
template <class Done>
bool WaitUntil(Glint& game, Done done) {
    const auto give_up = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (!game.Running() || Clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The record in the database file, as another program reads it.
nlohmann::json OnDisk(const fs::path& db) {
    nlohmann::json out = nlohmann::json::object();
    sqlite3* con = nullptr;
    if (sqlite3_open_v2(db.c_str(), &con, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(con);
        ADD_FAILURE() << "cannot open " << db;
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(con, "SELECT key, value FROM settings", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(con);
    return out;
}

nlohmann::json InMemory(const RunFiles& r) {
    std::ifstream in(r.dump);
    if (!in) {
        ADD_FAILURE() << "no state dump";
        return {};
    }
    return nlohmann::json::parse(in)["store"];
}

// A store an earlier run left: the database and its lock file, no log.
void MakeStore(const fs::path& data) {
    std::string message;
    auto store = SqliteStore::Open(data, &message);
    ASSERT_TRUE(store) << message;
}

// A tmpfs of `size` mounted at `at` for the length of the scope.
class SmallDisk {
public:
    SmallDisk(const fs::path& at, const std::string& size) : at_(at) {
        fs::create_directories(at);
        const std::string options = "size=" + size;
        mounted_ =
            ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // Free blocks of the disk, and their size.
    static unsigned long FreeBlocks(const fs::path& at, unsigned long* blockSize = nullptr) {
        struct statvfs s {};
        ::statvfs(at.c_str(), &s);
        if (blockSize) *blockSize = s.f_bsize;
        return s.f_bavail;
    }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

// Fills the disk of `file` up to `keep` free blocks.
void Fill(const fs::path& file, unsigned long keep) {
    unsigned long block = 0;
    const unsigned long free = SmallDisk::FreeBlocks(file.parent_path(), &block);
    ASSERT_GT(free, keep);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> chunk(block, 'x');
    for (unsigned long i = 0; i < free - keep; ++i)
        if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
    ::close(fd);
    EXPECT_EQ(SmallDisk::FreeBlocks(file.parent_path()), keep);
}

// Ends the run once every scripted write is made (and `more` holds), with SIGTERM as a player
// would; the exit status.
template <class More>
int EndWhenDone(Glint& game, const RunFiles& r, More more) {
    EXPECT_TRUE(WaitUntil(game, [&] { return Lines(r.trace) >= kAllWrites && more(); }))
        << ReadText(r.errors);
    game.Signal(SIGTERM);
    return game.Wait();
}
int EndWhenDone(Glint& game, const RunFiles& r) {
    return EndWhenDone(game, r, [] { return true; });
}

bool Says(const RunFiles& r, const std::string& text) {
    return ReadText(r.errors).find(text) != std::string::npos;
}

TEST(HostileMachine, WritesMadeWhileTheDiskIsFullAreOnDiskAtTheExitOnceItHasRoom) {
    test::TempDir tmp("glint-full-disk");
    SmallDisk disk(tmp.path() / "disk", "512k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.why()
                     << "): this test needs root or the right to mount";
    const fs::path data = tmp.path() / "disk" / "glint";
    MakeStore(data);
    // Full, but for the 32 KB of the log's index that opening the store needs: every commit
    // fails until the filler goes.
    const fs::path filler = tmp.path() / "disk" / "filler";
    Fill(filler, 8);
    const RunFiles r = MakeRun(data, tmp.path());
    Glint game(r.Args(), r.errors);
    ASSERT_TRUE(WaitUntil(game, [&] { return Says(r, "cannot save"); })) << ReadText(r.errors);
    fs::remove(filler);
    EXPECT_EQ(EndWhenDone(game, r, [&] { return Says(r, "works again"); }), 0)
        << ReadText(r.errors);

    const std::string errors = ReadText(r.errors);
    EXPECT_EQ(Count(errors, "cannot save"), 1u) << errors;
    EXPECT_EQ(Count(errors, "works again"), 1u) << errors;
    const nlohmann::json memory = InMemory(r), stored = OnDisk(data / "progress.db");
    EXPECT_EQ(memory.size(), 16u) << memory.dump();
    EXPECT_EQ(stored, memory);
    std::printf("  in memory at the exit: %s\n  on disk:               %s\n", memory.dump().c_str(),
                stored.dump().c_str());
}

// On a disk smaller than the log would grow to between two checkpoints (500 pages, 2 MB), the
// log is folded into the database sooner, so that it never fills the disk: thousands of
// writes all land, and the log stays a small part of the space.
TEST(HostileMachine, OnASmallDiskTheLogNeverFillsTheSpace) {
    test::TempDir tmp("glint-small-disk");
    SmallDisk disk(tmp.path() / "disk", "512k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.why()
                     << "): this test needs root or the right to mount";
    const fs::path data = tmp.path() / "disk" / "glint";
    uintmax_t largestLog = 0;
    {
        std::string message;
        auto store = SqliteStore::Open(data, &message);
        ASSERT_TRUE(store) << message;
        for (int i = 1; i <= 3000; ++i) {
            store->SetInt("Mute", i % 2);
            store->SetInt("Coins", i);
            if (i % 100 == 0) {
                store->Flush();
                std::error_code ec;
                largestLog = std::max(largestLog, fs::file_size(data / "progress.db-wal", ec));
            }
        }
    }
    EXPECT_LT(largestLog, 256u * 1024);
    EXPECT_EQ(OnDisk(data / "progress.db"), (nlohmann::json{{"Coins", 3000}, {"Mute", 0}}));
}

// A second process holding SQLite's write lock on the database (as `sqlite3` does in a
// BEGIN EXCLUSIVE), until Release().
class LockHolder {
public:
    explicit LockHolder(const fs::path& db) {
        // Close-on-exec: a game started later must not hold the release pipe open.
        int ready[2], release[2];
        EXPECT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(release, O_CLOEXEC), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* con = nullptr;
            if (sqlite3_open(db.c_str(), &con) != SQLITE_OK) ::_exit(10);
            sqlite3_busy_timeout(con, 5000);
            if (sqlite3_exec(con, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                ::_exit(11);
            if (::write(ready[1], "1", 1) != 1) ::_exit(12);
            char c;
            while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
            }
            sqlite3_exec(con, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(con);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char c = 0;
        held_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    bool held() const { return held_; }
    void Release() {
        if (release_ < 0) return;
        ::close(release_);
        release_ = -1;
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

TEST(HostileMachine, WritesMadeWhileAnotherProcessLocksTheDatabaseAreOnDiskOnceItLetsGo) {
    test::TempDir tmp("glint-locked");
    const fs::path data = tmp.path() / "glint";
    MakeStore(data);
    LockHolder other(data / "progress.db");
    ASSERT_TRUE(other.held());
    const RunFiles r = MakeRun(data, tmp.path());
    Glint game(r.Args(), r.errors);
    ASSERT_TRUE(WaitUntil(game, [&] { return Says(r, "cannot save"); })) << ReadText(r.errors);
    other.Release();
    EXPECT_EQ(EndWhenDone(game, r, [&] { return Says(r, "works again"); }), 0)
        << ReadText(r.errors);

    const std::string errors = ReadText(r.errors);
    EXPECT_EQ(Count(errors, "cannot save"), 1u) << errors;
    EXPECT_EQ(Count(errors, "works again"), 1u) << errors;
    EXPECT_EQ(OnDisk(data / "progress.db"), InMemory(r));
}

// With the lock never released the writes are lost, but the exit waits for them only briefly
// and says once which values they were; a second signal while it waits ends it at once.
TEST(HostileMachine, ALockNeverReleasedDelaysTheExitBrieflyAndTheLostValuesAreNamedOnce) {
    test::TempDir tmp("glint-locked-for-good");
    const auto exitSeconds = [](Glint& game, const RunFiles& r) {
        EXPECT_TRUE(WaitUntil(game, [&] { return Lines(r.trace) >= kAllWrites; }));
        // The last toggle's commit has had its try.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto asked = Clock::now();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0) << ReadText(r.errors);
        return game.Seconds(asked);
    };
    const RunFiles alone = MakeRun(tmp.path() / "alone", tmp.path() / "alone-run");
    Glint unlocked(alone.Args(), alone.errors);
    const double unlockedExit = exitSeconds(unlocked, alone);

    const fs::path data = tmp.path() / "glint";
    MakeStore(data);
    LockHolder other(data / "progress.db");
    ASSERT_TRUE(other.held());
    const RunFiles r = MakeRun(data, tmp.path());
    Glint game(r.Args(), r.errors);
    const double lockedExit = exitSeconds(game, r);

    const std::string errors = ReadText(r.errors);
    EXPECT_EQ(Count(errors, "cannot save"), 1u) << errors;
    EXPECT_EQ(Count(errors, "could not save"), 1u) << errors;
    EXPECT_NE(errors.find("\"1stTimeX\" 1"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"Mute\""), std::string::npos) << errors;
    std::printf("  exit after SIGTERM with the database locked: %.3f s, without: %.3f s\n",
                lockedExit, unlockedExit);
    // Without the bound each pending write waited a second of its own at the exit.
    EXPECT_LT(lockedExit - unlockedExit, 1.0 + 1.0);

    // SIGTERM, then SIGINT while the exit waits for the lock: the second ends it.
    const RunFiles twice = MakeRun(data, tmp.path() / "twice");
    Glint again(twice.Args(), twice.errors);
    ASSERT_TRUE(WaitUntil(again, [&] { return Says(twice, "cannot save"); }));
    again.Signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    again.Signal(SIGINT);
    EXPECT_EQ(again.Wait(), -SIGINT) << ReadText(twice.errors);
    other.Release();
    EXPECT_EQ(OnDisk(data / "progress.db"), nlohmann::json::object());
}

TEST(HostileMachine, ADataFolderRemovedWhileTheGameRunsIsMadeAgainWithTheWholeRecord) {
    test::TempDir tmp("glint-folder-gone");
    const fs::path data = tmp.path() / "glint";
    const RunFiles r = MakeRun(data, tmp.path());
    Glint game(r.Args(), r.errors);
    ASSERT_TRUE(WaitUntil(game, [&] { return Lines(r.trace) >= kFirstRunWrites + 3; }))
        << ReadText(r.errors);
    fs::remove_all(data);
    EXPECT_EQ(EndWhenDone(game, r), 0) << ReadText(r.errors);

    const std::string errors = ReadText(r.errors);
    EXPECT_EQ(Count(errors, "was removed or replaced"), 1u) << errors;
    ASSERT_TRUE(fs::exists(data / "progress.db")) << errors;
    const nlohmann::json memory = InMemory(r);
    EXPECT_EQ(memory.size(), 16u) << memory.dump();
    EXPECT_EQ(OnDisk(data / "progress.db"), memory);
}

// The navigation meshes kept in the data folder, each replaced by a FIFO: the scene's load
// reads none of them (opening one would wait for a writer for good) and builds its mesh anew.
TEST(HostileMachine, AKeptMeshThatIsAFifoDoesNotHoldTheLoad) {
    test::TempDir tmp("glint-mesh-fifo");
    const fs::path data = tmp.path() / "data";
    const std::vector<std::string> args = {"--headless", "--scene",    "Sandbox",    "--seconds",
                                           "0.1",        "--data-dir", data.string()};
    Glint first(args, tmp.path() / "first");
    ASSERT_EQ(first.Wait(), 0);
    int fifos = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.path().extension() != ".navmesh") continue;
        fs::remove(entry.path());
        ASSERT_EQ(::mkfifo(entry.path().c_str(), 0644), 0);
        ++fifos;
    }
    ASSERT_GT(fifos, 0) << "no kept mesh in " << data;
    Glint again(args, tmp.path() / "again");
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (again.Running() && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(again.Running()) << "the load waits on the FIFO";
    EXPECT_EQ(again.Wait(), 0) << ReadText(tmp.path() / "again");
    EXPECT_NE(ReadText(tmp.path() / "again").find("(named pipe), not a file"), std::string::npos);
}

// Standard error into a pipe whose reader has gone (glint ... 2>&1 | true): the first warning
// fails to be written and the run goes on to its end, state dump and all.
TEST(HostileMachine, AWarningIntoAClosedPipeDoesNotEndTheRun) {
    test::TempDir tmp("glint-closed-pipe");
    const fs::path script = tmp.path() / "missing.txt";
    std::ofstream(script) << "0.5 click No Such Button\n";
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);
    const fs::path dump = tmp.path() / "state.json";
    Glint game({"--headless", "--data-dir", (tmp.path() / "data").string(), "--script",
                script.string(), "--seconds", "1", "--dump-state", dump.string()},
               {}, pipe[1]);
    ::close(pipe[1]);
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_TRUE(fs::exists(dump));
}

}  // namespace
}  // namespace glint
