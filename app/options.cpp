#include "app/options.h"

#include <CLI/CLI.hpp>
#include <filesystem>

namespace glint {

ParseResult ParseOptions(int argc, const char* const* argv) {
    CLI::App app{"Glint: collect the diamonds before the clock runs out."};
    app.name("glint");
    Options o;
    std::string network;
    app.add_flag(
        "--headless", o.headless,
        "No window and no sound; frames run as fast as possible, 1/60 s of game time each");
    app.add_option("--scene", o.scene, "The scene to start in (default: \"Main Menu\")");
    app.add_option("--data-dir", o.dataDir,
                   "Where the stored progress record lives (default: $XDG_DATA_HOME/glint)");
    app.add_option("--assets", o.assetsDir, "The folder of scene and template files");
    app.add_option("--seed", o.seed, "The random seed, for a reproducible run");
    app.add_option("--network", network, "Override network reachability: none, carrier or local")
        ->check(CLI::IsMember({"none", "carrier", "local"}));
    app.add_option("--seconds", o.seconds,
                   "Quit after this many seconds since start (unscaled; a pause does not stop it)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--script", o.scriptFile, "Timed input, one 'TIME ACTION TARGET' a line");
    app.add_option("--dump-state", o.dumpStateFile, "At exit, write the game's state as JSON");
    app.add_option("--screenshot", o.screenshotFile, "At exit, write the last frame as a PNG");
    app.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(160, 16384));
    app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(120, 16384));
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    app.add_flag("--verbose", o.verbose, "Log what the engine does");
    app.add_option("--ads", o.ads,
                   "How house ads load: fill, none (no fill), fail (load error) or slow")
        ->check(CLI::IsMember({"fill", "none", "fail", "slow"}));
    app.add_flag("--ads-show-fail", o.adsShowFail, "Rewarded ads fail to show");
    app.add_option("--ad-seconds", o.adSeconds, "How long an ad plays, in seconds")
        ->check(CLI::Range(0.5, 600.0));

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

std::string DefaultStartScene(const std::string& assetsDir) {
    if (std::filesystem::exists(assetsDir + "/scenes/Main Menu.json")) return "Main Menu";
    return "Sandbox";
}

}  // namespace glint
