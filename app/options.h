#pragma once
// The command line of `glint`.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/network.h"

namespace glint {

// The longest run --seconds asks for: about eleven and a half days.
constexpr double kMaxSeconds = 1e6;

struct Options {
    bool headless = false;
    std::string scene;  // empty: the default first scene
    std::string dataDir;
    std::string assetsDir;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<Reachability> network;
    double seconds = -1.0;  // < 0: run until the window closes or a signal ends it
    std::string scriptFile;
    std::string dumpStateFile;
    std::string screenshotFile;
    // --store-trace: a line for every stored write (engine/store/store_trace.h).
    std::string storeTraceFile;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool verbose = false;
    // The house-ad provider: how loads turn out, whether rewarded ads fail to show, how long
    // an ad plays.
    std::string ads = "fill";  // fill, none, fail or slow
    bool adsShowFail = false;
    double adSeconds = 5.0;
    bool autoplay = false;  // the bot plays with the steering buttons
};

struct ParseResult {
    std::optional<Options> options;  // nothing: exit with `exitCode`
    int exitCode = 0;
    std::string message;  // help text or the error
};

ParseResult ParseOptions(int argc, const char* const* argv);

// One option of the command line as ParseOptions reads it (without --help), for front ends
// that name options another way (the browser's address).
struct OptionInfo {
    std::string name;   // the long name, without "--"
    std::string value;  // what its value is, as the help shows it ("TEXT", "N"); empty for a flag
    std::string description;
    bool flag = false;  // takes no value (name=1 and name=0 set and clear it)
};
std::vector<OptionInfo> ListOptions();

// An error message when the output file `output` of option `flag` (--dump-state,
// --store-trace, --screenshot) is one of the files of the stored progress in `dataDir`
// (progress.db and its -wal, -shm and -journal, a copy moved aside, progress.lock), by its
// name, through a symbolic link or as a hard link: writing it would destroy the record.
// Empty when it is not.
std::string OutputOverStore(const std::string& flag, const std::string& output,
                            const std::filesystem::path& dataDir);

// The scene a run starts in when --scene is not given.
std::string DefaultStartScene(const std::string& assetsDir);

}  // namespace glint
