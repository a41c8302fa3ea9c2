// The soak driver: one headless run of the real game that the bot plays through the menus,
// as a player would: "Main Menu", the chooser, a classic level, its next level, home now and
// then, then one match in each arena scene. It presses buttons by name through the input
// router, waits for scenes and panels frame by frame (1/60 s each) and fails on a screen that
// never reaches its end panel. Memory (live heap bytes) is sampled after every level and
// match. Run by tools/soak.sh in the sanitizer build, once per ad mode.
//
//   glint_soak --ads fill|none|fail|slow [--levels N] [--arenas all|none|N] [--laps N]
//              [--margin PERCENT] [--lap-margin PERCENT] [--csv FILE]
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/input/input_router.h"
#include "engine/scene/world.h"
#include "engine/store/sqlite_store.h"
#include "engine/ui/page_view.h"
#include "tests/support/sanitizer.h"

#if GLINT_UNDER_ASAN
// The sanitizer runtime's count of live heap bytes (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace glint {
namespace {

namespace fs = std::filesystem;

constexpr int kFps = 60;
// The longest a classic level or an arena match may take to show an end panel (the longest
// level is 3 minutes, the add-time offer and an extra minute or three included).
constexpr int kPlayLimit = 10 * 60 * kFps;
// The longest a scene change or an ad may take.
constexpr int kWaitLimit = 120 * kFps;

// The five arena scene-name stems, in mode-list order, and the chooser's card for each.
const std::vector<std::pair<std::string, std::string>> kModes = {
    {"Collect Diamonds ", "Mode Collect Diamonds"}, {"Catch ", "Mode Catch"},
    {"Diamond Rain ", "Mode Diamond Rain"},         {"One Diamond ", "Mode One Diamond"},
    {"Jumpy Diamonds ", "Mode Jumpy Diamonds"},
};

size_t LiveHeapBytes() {
#if GLINT_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

struct Sample {
    std::string what;
    long long frame;
    size_t bytes;
    int lap;
};

class Soak {
public:
    Soak(GameApp& app, const std::string& assets) : app_(app), assets_(assets) {
        samples_.reserve(8192);
    }

    World& world() { return *app_.world(); }
    bool Failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    const std::vector<Sample>& samples() const { return samples_; }
    int levels() const { return levels_; }
    int timeUps() const { return timeUps_; }
    const std::set<std::string>& arenas() const { return arenas_; }

    bool SceneExists(const std::string& name) const {
        return fs::exists(assets_ + "/scenes/" + name + ".json");
    }

    // Steps frames until `done` holds; false (and a failure) after `limit` frames.
    template <class Done>
    bool StepUntil(Done done, int limit, const std::string& what) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!app_.Frame()) return Fail("the game stopped while waiting for " + what);
            ++frames_;
        }
        if (done()) return true;
        return Fail("stuck in \"" + world().activeSceneName() + "\": no " + what + " after " +
                    std::to_string(limit / kFps) + " s");
    }
    bool Step(int frames) {
        for (int i = 0; i < frames; ++i, ++frames_)
            if (!app_.Frame()) return Fail("the game stopped");
        return true;
    }

    bool Shown(const std::string& name) {
        GameObject* o = world().FindByName(name);
        return o && o->activeInHierarchy();
    }
    bool AdUp() { return Shown("AdCountdown") || Shown("AdCloseButton"); }

    // Clicks a widget half a second after it is shown with no ad over the screen, at a
    // player's pace (a screen's rewarded ad loads in its first moments).
    bool Click(const std::string& widget) {
        if (!StepUntil([&] { return !AdUp() && Shown(widget); }, kWaitLimit,
                       "button \"" + widget + "\"") ||
            !Step(kFps / 2))
            return false;
        if (!StepUntil([&] { return !AdUp() && Shown(widget); }, kWaitLimit,
                       "button \"" + widget + "\""))
            return false;
        InputRouter::Of(world()).ClickOn(widget);
        return Step(1);
    }
    // Waits for the scene, then half a second for its screen to settle (first-frame work such
    // as the chooser turning to the page of the highest open level).
    bool InScene(const std::string& scene) {
        return StepUntil([&] { return world().activeSceneName() == scene; }, kWaitLimit,
                         "scene \"" + scene + "\"") &&
               Step(kFps / 2);
    }
    bool Home() {
        if (world().activeSceneName() == "Main Menu") return true;
        return InScene("Main Menu");
    }
    // The sample list is reserved at the start, so it adds nothing to what it measures.
    void Measure(const std::string& what) {
        const size_t bytes = LiveHeapBytes();
        samples_.push_back({what, frames_, bytes, lap_});
    }
    void StartLap(int lap) { lap_ = lap; }

    // Waits out a rewarded ad asked for on a menu (it loads, plays and pays, or fails, as the
    // ad mode has it) and whatever reload of the screen follows.
    bool AfterRewardedAd(const std::string& scene) {
        Step(2 * kFps);
        return StepUntil([&] { return !AdUp(); }, kWaitLimit, "end of the rewarded ad") &&
               InScene(scene);
    }

    // The menus and their rewarded ads: the sound switch twice, a purchase and a free power-up
    // in the shop, a skin for an ad on the skins screen, home each time.
    bool Menus() {
        if (!Home() || !Click("MuteBTN") || !Click("MuteBTN")) return false;
        if (!Click("ShopButton") || !InScene("Shop") || !Click("Buy Speed") ||
            !Click("Free Speed") || !AfterRewardedAd("Shop") || !Click("BackButton") || !Home())
            return false;
        if (!Click("SkinsButton") || !InScene("Skins")) return false;
        // The skin in use has no button: take the first other one (a rewarded ad each).
        std::string skin;
        for (const char* button : {"CH2Use", "CH3Use", "CH4Use", "CH1Use"})
            if (skin.empty() && Shown(button)) skin = button;
        if (skin.empty()) return Fail("the skins screen shows no skin to choose");
        if (!Click(skin) || !AfterRewardedAd("Skins") || !Click("BackButton") || !Home())
            return false;
        Measure("menus");
        return true;
    }

    // From the main menu into the chooser.
    bool ToChooser() {
        if (world().activeSceneName() == "Level Choose") return true;
        return Click("StartButton") && InScene("Level Choose");
    }

    // Plays one classic level to its end panel, the after-level ad included. Returns the
    // panel's name ("CompletedCanvas" or "TimeUpCanvas"), empty on failure.
    std::string PlayLevel(int n) {
        const std::string scene = "Level " + std::to_string(n);
        if (!InScene(scene)) return {};
        if (!StepUntil([&] { return Shown("CompletedCanvas") || Shown("TimeUpCanvas"); },
                       kPlayLimit, "end panel in \"" + scene + "\""))
            return {};
        const std::string panel = Shown("CompletedCanvas") ? "CompletedCanvas" : "TimeUpCanvas";
        ++levels_;
        if (panel == "TimeUpCanvas") ++timeUps_;
        // The after-level interstitial comes 4.8 s after the panel; wait it out.
        Step(6 * kFps);
        if (!StepUntil([&] { return !AdUp(); }, kWaitLimit, "end of the after-level ad")) return {};
        Measure(scene);
        return panel;
    }

    // Turns the chooser's level pages (20 levels a page) to level n's, a second for each turn
    // to slide in (the chooser opens on the page of the highest open level).
    bool ToPageOf(int n) {
        GameObject* pages = world().FindByName("Level Pages");
        PageView* view = pages ? pages->GetComponent<PageView>() : nullptr;
        if (!view) return Fail("the chooser has no \"Level Pages\" view");
        const int target = (n - 1) / 20;
        for (int turns = 0; turns < 10 && view->CurrentPage() != target; ++turns)
            if (!Click(view->CurrentPage() < target ? "NextPage" : "PreviousPage") || !Step(kFps))
                return false;
        return view->CurrentPage() == target ||
               Fail("the chooser does not turn to page " + std::to_string(target + 1));
    }

    // Levels 1..count: chosen in the chooser, then "next" from each completion panel, and home
    // to the chooser every tenth level.
    bool Classic(int count) {
        for (int n = 1; n <= count && !Failed(); ++n) {
            if (!SceneExists("Level " + std::to_string(n))) {
                missing_.push_back("Level " + std::to_string(n));
                continue;
            }
            const std::string scene = world().activeSceneName();
            if (scene != "Level " + std::to_string(n)) {
                if (!Home() || !ToChooser()) return false;
                if (!ToPageOf(n) || !Click("Level " + std::to_string(n) + " Button")) return false;
            }
            const std::string panel = PlayLevel(n);
            if (panel.empty()) return false;
            const bool last = n == count;
            if (panel == "CompletedCanvas" && n % 10 != 0 && !last) {
                if (!Click("Completed Next")) return false;
            } else {
                if (!Click(panel == "CompletedCanvas" ? "Completed Home" : "Time Up Home") ||
                    !Home())
                    return false;
            }
        }
        return !Failed();
    }

    // Every arena scene that the chooser may start, loaded once before the laps. The world
    // keeps every template it has parsed, so when a sample plays fewer variants than there
    // are, a variant that the chooser's draw first starts in a later lap would grow that lap's
    // heap although nothing leaks.
    bool SeeEveryArenaScene() {
        for (const auto& mode : kModes)
            for (int v = 1; v <= 4; ++v) {
                const std::string scene = mode.first + std::to_string(v);
                if (!SceneExists(scene)) continue;
                world().LoadScene(scene);
                if (!InScene(scene)) return false;
                world().LoadScene("Main Menu");
                if (!Home()) return false;
            }
        return !Failed();
    }

    // One match in each arena scene that exists: chosen in the chooser (the variant is the
    // game's random draw; a few tries per mode), and loaded by name where the draw missed it.
    bool Arenas(int perMode) {
        for (const auto& mode : kModes) {
            const std::string& stem = mode.first;  // (clang 14 lambdas take no bindings)
            const std::string& card = mode.second;
            std::set<std::string> want;
            for (int v = 1; v <= perMode; ++v)
                if (SceneExists(stem + std::to_string(v)))
                    want.insert(stem + std::to_string(v));
                else
                    missing_.push_back(stem + std::to_string(v));
            for (int tries = 0; !want.empty() && tries < 3 * perMode && !Failed(); ++tries) {
                if (!Home() || !ToChooser() || !Click(card) || !Click("DummyNo")) return false;
                if (!StepUntil([&] { return world().activeSceneName().starts_with(stem); },
                               kWaitLimit, "an arena scene of " + card))
                    return false;
                const std::string scene = world().activeSceneName();
                if (!PlayMatch(scene)) return false;
                want.erase(scene);
                if (!Click("Home Button")) return false;
            }
            for (const std::string& scene : want) {
                drawnMissed_.push_back(scene);
                world().LoadScene(scene);
                if (!PlayMatch(scene) || !Click("Home Button")) return false;
            }
        }
        return !Failed();
    }

    bool PlayMatch(const std::string& scene) {
        if (!InScene(scene)) return false;
        if (!StepUntil([&] { return Shown("Completed Canvas"); }, kPlayLimit,
                       "completion panel in \"" + scene + "\""))
            return false;
        arenas_.insert(scene);
        Step(6 * kFps);
        if (!StepUntil([&] { return !AdUp(); }, kWaitLimit, "end of the after-match ad"))
            return false;
        Measure(scene);
        return true;
    }

    bool Fail(const std::string& what) {
        if (failure_.empty()) failure_ = what;
        return false;
    }
    const std::vector<std::string>& missing() const { return missing_; }
    const std::vector<std::string>& drawnMissed() const { return drawnMissed_; }
    long long frames() const { return frames_; }

private:
    GameApp& app_;
    std::string assets_;
    std::string failure_;
    std::vector<Sample> samples_;
    std::vector<std::string> missing_, drawnMissed_;
    std::set<std::string> arenas_;
    long long frames_ = 0;
    int lap_ = 1;
    int levels_ = 0;
    int timeUps_ = 0;
};

// A record past the first run with every skin and mode unlocked (experience level 50), so
// the chooser opens every arena mode; the main menu's unlock rule keeps it that way.
void PrepareRecord(const fs::path& dir) {
    auto store = SqliteStore::Open(dir, nullptr);
    if (!store) return;
    const std::map<std::string, int> record = {
        {"MGOwned", 3},    {"SpeedOwned", 3},    {"JumpOwned", 3},     {"MapOwned", 3},
        {"Coins", 0},      {"CurrentLevel", 1},  {"UnlockedSkins", 4}, {"SkinNum", 0},
        {"Mute", 1},       {"EXPLevel", 50},     {"CurrentEXP", 0},    {"RequiredEXP", 10},
        {"SpawnDummy", 0}, {"UnlockedModes", 5}, {"SingleMode", 0},    {"1stTimeX", 1},
    };
    for (const auto& [key, value] : record) store->SetInt(key, value);
}

int Main(int argc, char** argv) {
    std::string ads = "fill", csv, arenas = "all";
    int levels = 100;
    int laps = 3;
    // Percent: the live heap after the last lap's first level over the first lap's (the world
    // keeps every template it has parsed, about 1.5 MB once every level and arena has been
    // seen, and its lists keep their longest length: measured +61%), and any scene's last lap
    // over the lap before (the median over the scenes), when both start with everything seen
    // once (a leak shows there).
    double margin = 75.0, lapMargin = 2.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--ads")
            ads = value;
        else if (flag == "--levels")
            levels = std::atoi(value.c_str());
        else if (flag == "--arenas")
            arenas = value;
        else if (flag == "--csv")
            csv = value;
        else if (flag == "--margin")
            margin = std::atof(value.c_str());
        else if (flag == "--lap-margin")
            lapMargin = std::atof(value.c_str());
        else if (flag == "--laps")
            laps = std::max(1, std::atoi(value.c_str()));
        else {
            std::fprintf(stderr, "glint_soak: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    const int perMode = arenas == "all" ? 4 : arenas == "none" ? 0 : std::atoi(arenas.c_str());

    const fs::path data =
        fs::temp_directory_path() / ("glint-soak-" + ads + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    PrepareRecord(data);
    // Network reachable, so rewards and the add-time and dummy offers are on; the bot last.
    std::vector<std::string> args = {"glint",     "--headless", "--data-dir", data.string(),
                                     "--ads",     ads,          "--seed",     "11",
                                     "--network", "local",      "--autoplay"};
    std::vector<const char*> argv2;
    for (const auto& a : args) argv2.push_back(a.c_str());
    ParseResult parsed = ParseOptions(static_cast<int>(argv2.size()), argv2.data());
    bool bot = true;
    if (!parsed.options) {
        // A build without the bot: the menus and ads still soak, the levels wait for it.
        bot = false;
        argv2.pop_back();
        parsed = ParseOptions(static_cast<int>(argv2.size()), argv2.data());
    }
    if (!parsed.options) {
        std::fprintf(stderr, "glint_soak: %s\n", parsed.message.c_str());
        return 2;
    }
    GameApp app(*parsed.options);
    if (!app.Start()) return app.Stop();
    Soak soak(app, GLINT_ASSETS_DIR);
    soak.Step(2 * kFps);
    soak.Measure("Main Menu");
    soak.Menus();
    // Everything three times: the first lap reads every scene and template once; the second
    // and the third play the same with nothing new to read, so what the third holds beyond the
    // second is what playing leaves behind.
    if (perMode > 0 && perMode < 4) soak.SeeEveryArenaScene();
    for (int lap = 1; lap <= laps && !soak.Failed(); ++lap) {
        soak.StartLap(lap);
        if (bot) soak.Classic(levels);
        // Without the bot the player stands still in a match and the rivals play it out.
        if (!soak.Failed() && perMode > 0) soak.Arenas(perMode);
    }
    if (!soak.Failed()) soak.Menus();
    const int status = app.Stop();
    fs::remove_all(data);

    const auto& s = soak.samples();
    if (!csv.empty()) {
        std::ofstream out(csv);
        out << "ads,lap,what,frame,live_bytes\n";
        for (const Sample& m : s)
            out << ads << ',' << m.lap << ',' << m.what << ',' << m.frame << ',' << m.bytes << '\n';
    }
    std::printf("soak --ads %s: %d levels (%d timed up), %zu arena scenes, %lld frames%s\n",
                ads.c_str(), soak.levels(), soak.timeUps(), soak.arenas().size(), soak.frames(),
                bot ? "" : "; no --autoplay in this build: no levels, the player idles in matches");
    if (!soak.missing().empty())
        std::printf("  not in the assets yet: %zu scenes (first: %s)\n", soak.missing().size(),
                    soak.missing().front().c_str());
    if (!soak.drawnMissed().empty())
        std::printf("  loaded by name after the chooser's draws missed them: %zu\n",
                    soak.drawnMissed().size());
    size_t peak = 0;
    for (const Sample& m : s) peak = std::max(peak, m.bytes);
    if (!s.empty())
        std::printf(
            "  live heap: peak %.2f MB; on the menus %.2f MB at the start, %.2f MB at the "
            "end\n",
            peak / 1e6, s.front().bytes / 1e6, s.back().bytes / 1e6);
    // Like against like, at the end panels: the first level (or match) of the first lap
    // against the same one in the last lap, and each scene's last lap against the lap before.
    const Sample* first = nullptr;
    const Sample* again = nullptr;
    std::map<std::string, const Sample*> firstLap, lastLap;
    for (const Sample& m : s) {
        if (m.what == "Main Menu" || m.what == "menus") continue;
        if (!first) first = &m;
        if (m.lap == laps && m.what == first->what && !again) again = &m;
        if (m.lap == laps - 1) firstLap[m.what] = &m;
        if (m.lap == laps && laps > 1) lastLap[m.what] = &m;
    }
    auto growth = [](const Sample& a, const Sample& b) {
        return 100.0 * (double(b.bytes) - double(a.bytes)) / double(a.bytes);
    };
    if (first && again && again != first) {
        std::printf(
            "  live heap after %s: %.3f MB in lap 1, %.3f MB in lap %d (%+.1f%%, margin "
            "%.0f%%)\n",
            first->what.c_str(), first->bytes / 1e6, again->bytes / 1e6, laps,
            growth(*first, *again), margin);
        if (growth(*first, *again) > margin)
            soak.Fail("the live heap after " + first->what + " grew by more than the margin");
    }
    // Scene by scene, the end panels of a busy arena hold however many moving diamonds the
    // match left (a few percent of the heap either way), so one scene says little. A leak or
    // an ever-growing list carries into every sample after it: the median over the scenes is
    // what the check holds to the margin; the worst scene is printed beside it.
    std::vector<double> growths;
    double worst = -1e9;
    std::string worstScene;
    for (const auto& [scene, later] : lastLap) {
        auto it = firstLap.find(scene);
        if (it == firstLap.end()) continue;
        growths.push_back(growth(*it->second, *later));
        if (growths.back() > worst) {
            worst = growths.back();
            worstScene = scene;
        }
    }
    if (!growths.empty()) {
        std::sort(growths.begin(), growths.end());
        const double median = growths[growths.size() / 2];
        std::printf(
            "  live heap, lap %d against lap %d over %zu scenes: median %+.2f%% (margin %.0f%%), "
            "at most %+.2f%% (%s)\n",
            laps, laps - 1, growths.size(), median, lapMargin, worst, worstScene.c_str());
        if (median > lapMargin)
            soak.Fail("the live heap at the end panels grew between laps (median " +
                      std::to_string(median) + "%)");
    }
    if (soak.Failed()) {
        std::printf("soak --ads %s: FAILED: %s\n", ads.c_str(), soak.failure().c_str());
        return 1;
    }
    return status;
}

}  // namespace
}  // namespace glint

int main(int argc, char** argv) { return glint::Main(argc, argv); }
