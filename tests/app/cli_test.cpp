// The glint command line, run as a real process.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/options.h"
#include "app/script.h"
#include "engine/core/settings_store.h"
#include "engine/store/sqlite_store.h"
#include "support/run_command.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

// What one finished glint process left behind, as RunGlint returns it.
struct RunResult {
    // The code from exitCode(). The tests here expect 0 for a run that went through, 1 when no
    // window opens and 2 for a refused command line.
    int status;
    // Both output streams in one text, because RunGlint joins stderr to stdout.
    std::string output;
};

// Runs glint through the shell; `env` goes before it (for example "env -u DISPLAY").
RunResult RunGlint(const std::string& args, const std::string& env = "") {
    // The shell splits this line, so a value with spaces needs its own quotes inside `args`, as in
    // --scene 'No Such Scene'. The 2>&1 at the end brings the error messages into the text that
    // the tests search.
    const std::string cmd = env + " " + std::string(GLINT_BINARY) + " " + args + " 2>&1";
    test::CommandRun run = test::RunCommand(cmd);
    return {run.exitCode(), std::move(run.output)};
}

// Returns an empty folder that exists. Calling it again with the same name in one process wipes
// what the first call's folder held, so each test uses its own name.
fs::path TempDir(const std::string& name) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path d = fs::temp_directory_path() / ("glint-cli-" + name + "-" + std::to_string(getpid()));
    // A process id can come round again, so a folder left by an earlier process is cleared first;
    // a stale store there would change what the test sees.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A fresh folder with a store that holds 42 coins, as an earlier run left it.
fs::path TempDirWithCoins(const std::string& name) {
    // The store handle is local to this function and is gone when it returns, before the caller
    // starts a glint on the same folder.
    const fs::path dir = TempDir(name);
    std::string msg;
    auto store = SqliteStore::Open(dir, &msg);
    EXPECT_TRUE(store) << msg;
    if (store) store->SetInt("Coins", 42);
    return dir;
}

// A missing, empty or malformed file makes parse() throw, which gtest reports as a failure of the
// calling test.
nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

TEST(Cli, BadInvocationsSayWhatIsWrongAndFail) {
    // `args` is the command line to try; `mentions` is a piece of text that must stand somewhere
    // in the output.
    struct Case {
        std::string args, mentions;
    };
    const fs::path dir = TempDir("bad");
    const fs::path badScript = dir / "bad.txt";
    std::ofstream(badScript) << "0.5 key-down w\nsoon click Go\n";
    const fs::path nanScript = dir / "nan.txt";
    std::ofstream(nanScript) << "0.5 key-down w\nnan key-up w\n";
    const fs::path binaryScript = dir / "binary.txt";
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // the E would become part of it. The zero byte is streamed as a single char, since a string
    // literal would end there.
    std::ofstream(binaryScript, std::ios::binary) << "1 key-down w\n\x7f"
                                                     "ELF\x02\x01\x01"
                                                  << '\0';
    const std::string seconds = "expected a number of seconds from 0 to 1000000, not ";
    // The upper limit is the largest unsigned 64-bit number, 2^64 - 1. The 21-digit seed among the
    // cases lies beyond it and must be refused, not wrapped or cut down.
    const std::string seed = "expected a whole number from 0 to 18446744073709551615, not ";
    const std::string adSeconds = "expected a number of seconds from 0.5 to 600, not ";
    // The number cases cover spellings that a general parser such as strtod accepts (nan, inf,
    // 0x10, 5e1, +5) but these options refuse. The expected text quotes the value as typed, so the
    // player sees which one was wrong.
    const Case cases[] = {
        {"--headless --bogus", "--bogus"},
        {"--headless --scene 'No Such Scene' --data-dir " + dir.string(),
         "unknown scene 'No Such Scene'"},
        {"--headless --network wifi", "--network"},
        {"--headless --ads maybe", "--ads"},
        {"--headless --ad-seconds 0", "--ad-seconds"},
        {"--headless --ad-seconds nan", adSeconds + "'nan'"},
        {"--headless --ad-seconds 0x10", adSeconds + "'0x10'"},
        {"--headless --ad-seconds 5e1", adSeconds + "'5e1'"},
        {"--headless --ad-seconds inf", adSeconds + "'inf'"},
        {"--headless --seconds 1e3", seconds + "'1e3'"},
        {"--headless --seconds +5", seconds + "'+5'"},
        {"--headless --script " + (dir / "missing.txt").string(), "cannot read the script"},
        {"--headless --script " + badScript.string(), "bad.txt:2"},
        {"--headless --script " + nanScript.string(), "nan.txt:2: 'nan' is not a time"},
        {"--headless --script " + binaryScript.string(),
         "binary.txt:2: not text (control byte 0x7f"},
        {"--headless --script " + dir.string(), dir.string() + ": is a folder"},
        {"--headless --seconds 1e300", seconds + "'1e300'"},
        {"--headless --seconds nan", seconds + "'nan'"},
        {"--headless --seconds inf", seconds + "'inf'"},
        {"--headless --seconds -2", seconds + "'-2'"},
        {"--headless --seed -5", seed + "'-5'"},
        {"--headless --seed 100000000000000000000", seed + "'100000000000000000000'"},
        {"--headless --seed 7.5", seed + "'7.5'"},
        {"--headless --store-trace " + (dir / "no" / "such" / "t.txt").string(),
         "cannot write the store trace"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunGlint(c.args);
        // Status 2 stands for a refused command line, apart from the 1 that a window which cannot
        // open gives.
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_LT(r.output.size(), 400u) << c.args << "\n" << r.output;  // one short message
    }
}

// An output aimed at a file of the stored progress (by its name, a symbolic link or a hard
// link) would overwrite the record: refused before anything is opened, and the record kept.
TEST(Cli, OutputsThatNameTheStoresFilesAreRefusedAndTheRecordIsKept) {
    const fs::path dir = TempDirWithCoins("outputs");
    // The link's own name says nothing about the store, so the refusal has to come from what it
    // points to.
    fs::create_symlink(dir / "progress.db", dir / "link.json");
    // A hard link has no target path to follow: it is a second name for the same file, so only the
    // file's identity can give it away. This call throws if the lock file is not there, so it
    // relies on the earlier store having left one.
    fs::create_hard_link(dir / "progress.lock", dir / "hard.txt");
    const std::string data = " --data-dir " + dir.string();
    // The damaged copy named here is never created by the test, so that case has to be refused by
    // its name alone. The last case spells the database's path in a roundabout way through "." and
    // "..".
    const std::string cases[] = {
        "--dump-state " + (dir / "progress.db").string(),
        "--dump-state " + (dir / "progress.db-wal").string(),
        "--store-trace " + (dir / "progress.db-shm").string(),
        "--store-trace " + (dir / "progress.lock").string(),
        "--dump-state " + (dir / "progress.db.damaged-20240101-000000").string(),
        "--dump-state " + (dir / "link.json").string(),
        "--store-trace " + (dir / "hard.txt").string(),
        "--dump-state " + (dir / "." / "sub" / ".." / "progress.db").string(),
    };
    // The path through sub/.. leads to the database only when "sub" exists, so the folder is made
    // before the runs.
    fs::create_directories(dir / "sub");
    for (const std::string& c : cases) {
        const RunResult r = RunGlint("--headless --scene Sandbox --seconds 0.1 " + c + data);
        EXPECT_EQ(r.status, 2) << c << "\n" << r.output;
        EXPECT_NE(r.output.find("is a file of the stored progress"), std::string::npos) << c << "\n"
                                                                                        << r.output;
    }
    // The counterpart: a plain name in the same folder is accepted. Its dump also shows that the
    // refused runs left the 42 coins as they were.
    const fs::path out = dir / "state.json";
    const RunResult ok =
        RunGlint("--headless --scene Sandbox --seconds 0.1 --dump-state " + out.string() + data);
    ASSERT_EQ(ok.status, 0) << ok.output;
    EXPECT_EQ(ReadJson(out)["store"]["Coins"], 42);
}

TEST(Cli, HeadlessRunDumpsStateAndTheStoreSurvivesARestart) {
    const fs::path dir = TempDirWithCoins("dump");
    const fs::path out = dir / "out.json";
    // The first round reads what the test itself stored. The second reads the store after a whole
    // glint run has opened and closed it.
    for (int run = 0; run < 2; ++run) {
        const RunResult r =
            RunGlint("--headless --scene Sandbox --seconds 2 --seed 3 --network local --data-dir " +
                     dir.string() + " --dump-state " + out.string());
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = ReadJson(out);
        EXPECT_EQ(state["scene"], "Sandbox");
        EXPECT_EQ(state["timeScale"], 1.0);
        // Two seconds at 60 frames a second make exactly 120 frames.
        EXPECT_EQ(state["frames"], 120);
        EXPECT_EQ(state["store"]["Coins"], 42);
        ASSERT_TRUE(state["objects"].is_array());
        bool sawDiamond = false;
        for (auto& o : state["objects"]) {
            // The fields are checked before one is read: operator[] on a const JSON object must
            // not be given a key that is absent.
            ASSERT_TRUE(o.contains("name") && o.contains("tag") && o.contains("shown") &&
                        o.contains("position") && o.contains("heading") && o.contains("animation"));
            sawDiamond = sawDiamond || o["tag"] == "Diamond";
        }
        EXPECT_TRUE(sawDiamond);
        EXPECT_TRUE(state["texts"].is_array());
    }
}

TEST(Cli, WalkingIntoAWallForTwentySecondsStaysInsideTheArena) {
    const fs::path dir = TempDir("wall");
    const fs::path script = dir / "walk.txt";
    // W is held for twenty seconds, from 0.1 to 20.1, and the run goes on to 21, so the dump shows
    // the player after the key is up.
    std::ofstream(script) << "0.1 key-down w\n20.1 key-up w\n";
    for (int seed : {1, 2, 3}) {
        const fs::path out = dir / "out.json";
        const RunResult r =
            RunGlint("--headless --scene Sandbox --seconds 21 --seed " + std::to_string(seed) +
                     " --data-dir " + dir.string() + " --script " + script.string() +
                     " --dump-state " + out.string());
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = ReadJson(out);
        // Without this count a dump that holds no player would pass, since the checks inside the
        // loop would never run.
        int players = 0;
        for (auto& o : state["objects"]) {
            if (o["tag"] != "Player") continue;
            ++players;
            const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
            // The walls' inner faces stand at +-15.
            EXPECT_LT(std::abs(x), 15.0f) << "seed " << seed;
            EXPECT_LT(std::abs(z), 15.0f) << "seed " << seed;
            EXPECT_NEAR(y, 0.0f, 0.3f) << "seed " << seed;  // on the floor
            EXPECT_GT(z, 5.0f) << "seed " << seed;          // it did walk
        }
        EXPECT_EQ(players, 1);
    }
}

// A glint started in the background with its output on a pipe.
class Running {
public:
    // `env` holds extra NAME=VALUE entries; the names in `drop` are removed.
    Running(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::vector<std::string>& drop = {}) {
        // fds[0] is the end the test reads from and fds[1] the end glint writes to.
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and standard error both go into the one pipe, so WaitFor sees messages
        // from either.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> argv{GLINT_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        // The extra entries come before the inherited ones, so the usual getenv() scan meets them
        // first when a name appears twice.
        std::vector<std::string> envp = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // Only the part before the first '=' is compared with `drop`, so a name that is merely
            // the start of a longer one removes nothing else.
            const std::string name = entry.substr(0, entry.find('='));
            if (std::find(drop.begin(), drop.end(), name) == drop.end()) envp.push_back(entry);
        }
        // Builds the null-terminated pointer array that posix_spawn takes. The pointers lead into
        // the strings of `v`, so argv and envp must stay alive and unchanged until the spawn is
        // done.
        auto pointers = [](std::vector<std::string>& v) {
            std::vector<char*> p;
            for (auto& x : v) p.push_back(x.data());
            p.push_back(nullptr);
            return p;
        };
        auto a = pointers(argv), e = pointers(envp);
        // The program is started directly, with no shell between, so pid_ is glint's own process:
        // signals reach it, and its messages can be checked against pid(). posix_spawn returns an
        // error number, with 0 for success.
        EXPECT_EQ(posix_spawn(&pid_, GLINT_BINARY, &actions, nullptr, a.data(), e.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The parent's write end had to be closed first: read() reports the end of the pipe only
        // when no writer is left, and Wait() would otherwise block for good after glint had ended.
        out_ = fds[0];
    }
    // A failed ASSERT leaves a test early, before Wait(); the process is then killed and reaped
    // here so that it does not outlive the test. After Wait() pid_ is -1 and must not reach
    // kill(), where -1 means every process one may signal.
    ~Running() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    // Reads the output until it holds `text` (blocking on the pipe); false at its end.
    bool WaitFor(const std::string& text) {
        char buf[4096];
        // The search covers everything read so far, so a text split between two reads is still
        // found, and one that arrived earlier returns at once without reading.
        while (output_.find(text) == std::string::npos) {
            const ssize_t n = ::read(out_, buf, sizeof buf);
            // Zero is the end of the pipe and a negative value a failed read; both mean that the
            // text will not come.
            if (n <= 0) return false;
            output_.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    // For use before Wait() only, as pid_ no longer names the process after it.
    void Signal(int signal) { ::kill(pid_, signal); }
    pid_t pid() const { return pid_; }
    // Waits for the process to end; its exit status, or -signal when a signal ended it.
    int Wait() {
        // The pipe is drained before waiting: a process blocked on a full pipe would never exit.
        // The text looked for is one that glint is not expected to print, so the read runs to the
        // end.
        WaitFor("\x01never\x01");  // the rest of the output, up to the pipe's end
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The process has been reaped and its number may be given to another, so the destructor
        // must not signal it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    const std::string& output() const { return output_; }

private:
    // The running process, or -1 before the start and once Wait() has collected it.
    pid_t pid_ = -1;
    int out_ = -1;
    // All output read so far; WaitFor adds to it and nothing is taken out.
    std::string output_;
};

// Moves on by one character after each match, so overlapping matches count too: "aa" occurs twice
// in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// In the sanitizer build the leak checker cannot follow the software OpenGL driver's threads.
const std::vector<std::string> kWindowEnv = {"ASAN_OPTIONS=detect_leaks=0"};

TEST(Cli, SigintAndSigtermEndTheRunCleanlyWithTheDumpAndTheStoreClosed) {
    // Each signal is tried on both loops, headless and windowed, since each has to notice it and
    // end the run.
    struct Case {
        const char* name;
        bool window;  // drawn offscreen: the window's loop without a display
        int signal;
    };
    for (const Case c : {Case{"headless-int", false, SIGINT}, Case{"headless-term", false, SIGTERM},
                         Case{"window-int", true, SIGINT}, Case{"window-term", true, SIGTERM}}) {
        const fs::path dir = TempDirWithCoins(std::string("signal-") + c.name);
        // No --seconds is given, so the run is meant to last until the signal comes.
        std::vector<std::string> args = {"--scene",
                                         "Sandbox",
                                         "--verbose",
                                         "--data-dir",
                                         dir.string(),
                                         "--dump-state",
                                         (dir / "state.json").string()};
        std::vector<std::string> env = kWindowEnv;
        if (c.window)
            env.push_back("SDL_VIDEODRIVER=offscreen");
        else
            args.push_back("--headless");
        Running game(args, env);
        // The signal is sent only once glint reports its scene running, so it arrives during play
        // and not during start-up.
        ASSERT_TRUE(game.WaitFor("running scene 'Sandbox'")) << c.name << "\n" << game.output();
        game.Signal(c.signal);
        // Zero means glint left by itself. Had the signal ended the process, Wait() would return
        // its negative, -15 for SIGTERM.
        EXPECT_EQ(game.Wait(), 0) << c.name << "\n" << game.output();
        EXPECT_NE(game.output().find("ending the run"), std::string::npos) << game.output();
        ASSERT_TRUE(fs::exists(dir / "state.json")) << c.name;
        const auto state = ReadJson(dir / "state.json");
        EXPECT_EQ(state["scene"], "Sandbox") << c.name;
        EXPECT_EQ(state["store"]["Coins"], 42) << c.name;
        // A store that was closed has folded its log into the database and removed it.
        const fs::path wal = dir / "progress.db-wal";
        EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0) << c.name;
    }
}

TEST(Cli, StoreTroubleIsToldOnceAndTheRunGoesOn) {
    const fs::path dir = TempDir("store-once");
    // A folder cannot be made beneath a plain file, whatever the user's rights, so the store is
    // sure to fail to open, even for root.
    std::ofstream(dir / "plain-file") << "x";
    const RunResult r = RunGlint("--headless --scene Sandbox --seconds 0.1 --data-dir " +
                                 (dir / "plain-file" / "glint").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Count(r.output, "progress will not be saved"), 1u) << r.output;
}

TEST(Cli, ASecondCopyOnTheSameDataFolderSaysSoAndSavesNothing) {
    const fs::path dir = TempDirWithCoins("two-copies");
    Running first({"--headless", "--scene", "Sandbox", "--verbose", "--data-dir", dir.string()},
                  {});
    // The second copy may start only when the first is up and holds the folder; started sooner, it
    // could be the one that gets it.
    ASSERT_TRUE(first.WaitFor("running scene")) << first.output();
    const fs::path out = dir / "second.json";
    const RunResult second = RunGlint("--headless --scene Sandbox --seconds 0.1 --data-dir " +
                                      dir.string() + " --dump-state " + out.string());
    EXPECT_EQ(second.status, 0) << second.output;
    // The message must name the process that holds the folder, so the first copy's number is part
    // of the text looked for.
    EXPECT_EQ(Count(second.output,
                    "another copy of the game (process " + std::to_string(first.pid()) + ")"),
              1u)
        << second.output;
    EXPECT_EQ(Count(second.output, "progress will not be saved"), 1u) << second.output;
    EXPECT_EQ(ReadJson(out)["store"]["Coins"], 42);  // it played with the stored progress
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.output();
    // The copy that came first must not be told of another, even though a second one ran beside
    // it.
    EXPECT_EQ(first.output().find("another copy"), std::string::npos) << first.output();
}

TEST(Cli, AWindowWithoutADisplayFailsWithOneMessageAndOffscreenIsThereWhenAsked) {
    const fs::path dir = TempDir("display");
    const std::string run = "--scene Sandbox --seconds 0.2 --data-dir " + dir.string();
    // `env -u` takes the variables out first, and assignments added after it put single ones back,
    // so the test does not depend on the display of the machine it runs on.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    // Three ways to have no display: none named, an X display and a Wayland socket that are named
    // but not expected to answer.
    for (const std::string& env :
         {noDisplay, noDisplay + " DISPLAY=:9876", noDisplay + " WAYLAND_DISPLAY=no-such"}) {
        const RunResult r = RunGlint(run + " --dump-state " + (dir / "none.json").string(),
                                     env + " ASAN_OPTIONS=detect_leaks=0");
        // The command line is valid here, so the status is 1 and not the 2 of a bad invocation.
        EXPECT_EQ(r.status, 1) << env << "\n" << r.output;
        EXPECT_EQ(Count(r.output, "glint: cannot open a window"), 1u) << env << "\n" << r.output;
        EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
        // The run must stop before it begins; a state file would show that it had gone on without
        // a window.
        EXPECT_FALSE(fs::exists(dir / "none.json")) << env;
    }
    const fs::path shot = dir / "shot.png";
    const RunResult r =
        RunGlint(run + " --screenshot " + shot.string(),
                 noDisplay + " SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot)) << r.output;
}

// A script of a thousand clicks on a widget that is not there: the first few are told line by
// line, the rest in one count.
TEST(Cli, ManyScriptActionsThatFindNoWidgetAreCountedNotEachTold) {
    const fs::path dir = TempDir("misses");
    const fs::path script = dir / "misses.txt";
    {
        std::ofstream out(script);
        // All the clicks share one time, so they fall due together, and the line number in the
        // closing count is what tells them apart.
        for (int i = 0; i < 1000; ++i) out << "0.5 click No Such Button\n";
    }
    const RunResult r = RunGlint("--headless --scene Sandbox --seconds 1 --data-dir " +
                                 dir.string() + " --script " + script.string());
    EXPECT_EQ(r.status, 0) << r.output;
    // Five lines told one by one and 995 counted make up the thousand.
    EXPECT_EQ(Count(r.output, "no shown widget 'No Such Button'"), 5u) << r.output;
    EXPECT_EQ(Count(r.output, "995 more actions found no shown widget (the last at line 1000)"), 1u)
        << r.output;
    EXPECT_LT(r.output.size(), 1000u);
}

// A number typed with leading zeros means the plain decimal number, not an octal one.
TEST(Cli, NumbersWithLeadingZerosAreDecimal) {
    // Read as octal, 0214 would be 140, 0300 would be 192 and 010 would be 8. The list also mixes
    // the two ways to give a value, --name=value and --name value.
    const char* argv[] = {"glint", "--width=0214",    "--height",     "0300", "--seed",
                          "010",   "--seconds=010.5", "--ad-seconds", "05"};
    const ParseResult r = ParseOptions(static_cast<int>(std::size(argv)), argv);
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_EQ(r.options->width, 214);
    EXPECT_EQ(r.options->height, 300);
    EXPECT_EQ(r.options->seed, 10u);
    EXPECT_EQ(r.options->seconds, 10.5);
    EXPECT_EQ(r.options->adSeconds, 5.0);
}

TEST(Script, ParsesActionsAndRejectsBadLines) {
    // Five lines give three actions: the comment line and the blank one yield none, and the text
    // after a later # is dropped. The click at 1 stands last in the text but belongs between the
    // key presses at 0.5 and 2.5.
    const auto actions = ParseScript(
        "# walk\n0.5 key-down w\n2.5   key-up w  # stop\n\n1 click Next Button\n", "s.txt");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].action, "key-down");
    EXPECT_EQ(actions[1].target, "Next Button");  // sorted by time; names may hold spaces
    EXPECT_DOUBLE_EQ(actions[2].time, 2.5);
    // The cases cover bad times, an unknown action, an unknown key, a missing target, control
    // bytes and bytes that are not UTF-8. The last one gives its length, 10, so that the zero byte
    // after the nine characters stays in the string.
    for (const std::string& bad : std::vector<std::string>{
             "x key-down w", "1 jump w", "1 key-down q", "1 click", "-1 click A", "inf click A",
             "-inf click A", "nan click A", "1e300 click A",
             "1 click A\x01"
             "B",
             "1 click \xff\xfe", std::string("1 click A\0", 10)}) {
        EXPECT_THROW(ParseScript(bad, "s.txt"), std::runtime_error) << bad;
    }
    // Names are UTF-8 text.
    EXPECT_EQ(ParseScript("1 click Bouton \xc3\xa9t\xc3\xa9", "s.txt").at(0).target,
              "Bouton \xc3\xa9t\xc3\xa9");
}

}  // namespace
}  // namespace glint
