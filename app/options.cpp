#include "app/options.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace glint {

namespace {

// The option's text for a message: quoted, cut short when long.
std::string Quoted(const std::string& text) {
    constexpr size_t kShown = 40;
    return "'" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "'";
}

// Checks that an option's text is a whole number in [lo, hi]: digits only (no sign, no
// fraction, no exponent), so "-5" or "1e3" get the message instead of a wrapped or rounded
// value. The text is rewritten as the plain number it names, because the option reader takes
// a leading 0 for octal ("0214" would be 140, below a width's least).
CLI::Validator WholeNumber(uint64_t lo, uint64_t hi) {
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            uint64_t v = 0;
            const char* end = text.data() + text.size();
            const bool digits =
                !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            const auto [at, ec] = std::from_chars(text.data(), end, v);
            if (!digits || ec != std::errc() || at != end || v < lo || v > hi)
                return "expected a whole number from " + range + ", not " + Quoted(text);
            text = std::to_string(v);
            return {};
        },
        range);
}

// A number as a plain decimal, without an exponent or trailing zeros (600, 0.5, 1000000).
std::string Plain(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    std::string out = text;
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
    return out;
}

// Checks that an option's text is a number of seconds in [lo, hi] written as a plain decimal:
// digits with an optional fraction, so "nan", "inf", "0x10", "1e3" and "-0" get the message
// instead of a value nobody meant (a nan-second ad would pay at once).
CLI::Validator Seconds(double lo, double hi) {
    const std::string range = Plain(lo) + " to " + Plain(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            const size_t dot = text.find('.');
            const std::string whole = text.substr(0, dot);
            const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
            const auto digits = [](const std::string& t) {
                return t.find_first_not_of("0123456789") == std::string::npos;
            };
            const bool decimal = !(whole.empty() && fraction.empty()) && digits(whole) &&
                                 digits(fraction) && text != ".";
            const double v = decimal ? std::strtod(text.c_str(), nullptr) : 0.0;
            if (!decimal || !(v >= lo && v <= hi))
                return "expected a number of seconds from " + range + ", not " + Quoted(text);
            return {};
        },
        range);
}

// Declares every option of the command line on `app`, writing into `o` and `network`.
void DeclareOptions(CLI::App& app, Options& o, std::string& network) {
    app.name("glint");
    app.add_flag(
        "--headless", o.headless,
        "No window and no sound; frames run as fast as possible, 1/60 s of game time each");
    app.add_option("--scene", o.scene, "The scene to start in (default: \"Main Menu\")");
    app.add_option("--data-dir", o.dataDir,
                   "Where the stored progress record lives (default: $XDG_DATA_HOME/glint)");
    app.add_option("--assets", o.assetsDir, "The folder of scene and template files");
    app.add_option("--seed", o.seed, "The random seed, for a reproducible run")
        ->type_name("N")
        ->transform(WholeNumber(0, std::numeric_limits<uint64_t>::max()));
    app.add_option("--network", network, "Override network reachability: none, carrier or local")
        ->check(CLI::IsMember({"none", "carrier", "local"}));
    app.add_option("--seconds", o.seconds,
                   "Quit after this many seconds since start (unscaled; a pause does not stop it)")
        ->type_name("S")
        ->check(Seconds(0.0, kMaxSeconds));
    app.add_option("--script", o.scriptFile, "Timed input, one 'TIME ACTION TARGET' a line");
    app.add_option("--dump-state", o.dumpStateFile, "At exit, write the game's state as JSON");
    app.add_option("--screenshot", o.screenshotFile, "At exit, write the last frame as a PNG");
    app.add_option("--store-trace", o.storeTraceFile,
                   "Append a line to this file for every stored write (time, value, key)");
    app.add_option("--width", o.width, "Window width in pixels")
        ->type_name("W")
        ->transform(WholeNumber(160, 16384));
    app.add_option("--height", o.height, "Window height in pixels")
        ->type_name("H")
        ->transform(WholeNumber(120, 16384));
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    app.add_flag("--verbose", o.verbose, "Log what the engine does");
    app.add_option("--ads", o.ads,
                   "How house ads load: fill, none (no fill), fail (load error) or slow")
        ->check(CLI::IsMember({"fill", "none", "fail", "slow"}));
    app.add_flag("--ads-show-fail", o.adsShowFail, "Rewarded ads fail to show");
    app.add_option("--ad-seconds", o.adSeconds, "How long an ad plays, in seconds")
        ->type_name("S")
        ->check(Seconds(0.5, 600.0));
    app.add_flag("--autoplay", o.autoplay,
                 "A bot plays, pressing the steering buttons as a player would");
}

}  // namespace

std::vector<OptionInfo> ListOptions() {
    CLI::App app;
    Options o;
    std::string network;
    DeclareOptions(app, o, network);
    std::vector<OptionInfo> out;
    for (const CLI::Option* opt : app.get_options()) {
        if (opt == app.get_help_ptr() || opt->get_lnames().empty()) continue;
        OptionInfo info;
        info.name = opt->get_lnames().front();
        info.flag = opt->get_expected_min() == 0;
        if (!info.flag) info.value = opt->get_type_name();
        info.description = opt->get_description();
        out.push_back(std::move(info));
    }
    return out;
}

ParseResult ParseOptions(int argc, const char* const* argv) {
    CLI::App app{"Glint: collect the diamonds before the clock runs out."};
    Options o;
    std::string network;
    DeclareOptions(app, o, network);

    ParseResult r;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.message = app.help();
        r.exitCode = 0;
        return r;
    } catch (const CLI::ParseError& e) {
        r.message = std::string("glint: ") + e.what() + "\nRun 'glint --help' for the options.";
        r.exitCode = 2;
        return r;
    }
    o.seedGiven = app.count("--seed") > 0;
    if (!network.empty()) o.network = ParseReachability(network);
    if (!o.screenshotFile.empty() && o.headless) {
        r.message = "glint: --screenshot needs a window (drop --headless)";
        r.exitCode = 2;
        return r;
    }
    r.options = o;
    return r;
}

std::string OutputOverStore(const std::string& flag, const std::string& output,
                            const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    if (output.empty()) return {};
    std::error_code ec;
    const fs::path out = fs::weakly_canonical(fs::absolute(output, ec), ec);
    const fs::path dir = fs::weakly_canonical(fs::absolute(dataDir, ec), ec);
    const std::string name = out.filename().string();
    // The database, its log, index and journal, the copies moved aside, and the folder's lock.
    const auto storeName = [](const std::string& n) {
        return n.starts_with("progress.db") || n == "progress.lock";
    };
    bool over = out.parent_path() == dir && storeName(name);
    // The same file by another name (a hard link).
    struct stat target {};
    if (!over && ::stat(out.c_str(), &target) == 0) {
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            struct stat st {};
            if (storeName(entry.path().filename().string()) &&
                ::stat(entry.path().c_str(), &st) == 0 && st.st_dev == target.st_dev &&
                st.st_ino == target.st_ino)
                over = true;
        }
    }
    if (!over) return {};
    return "glint: " + flag + " " + output + " is a file of the stored progress in " +
           dataDir.string() + "; writing it would destroy the record: name another file";
}

std::string DefaultStartScene(const std::string& assetsDir) {
    if (std::filesystem::exists(assetsDir + "/scenes/Main Menu.json")) return "Main Menu";
    return "Sandbox";
}

}  // namespace glint
