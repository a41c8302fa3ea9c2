#include "app/game_app.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "app/display_check.h"
#include "app/frame_pacer.h"
#include "app/quit_signals.h"
#include "app/script.h"
#include "app/state_dump.h"
#include "engine/ads/ads.h"
#include "engine/ads/house_ads.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/deferred_audio.h"
#include "engine/audio/system_audio.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/input_router.h"
#include "engine/nav/nav_factory.h"
#include "engine/platform/main_loop_queue.h"
#include "engine/platform/paths.h"
#include "engine/render/display.h"
#include "engine/scene/world.h"
#include "engine/store/sqlite_store.h"
#include "engine/store/store_trace.h"
#include "game/bot/autoplay_bot.h"
#include "game/register.h"

namespace glint {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
// The longest frame time a window frame may report: after a stall (the app was in the
// background, a debugger stopped it) the game goes on where it stood instead of jumping.
constexpr float kMaxFrame = 1.0f / 15.0f;

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The house-ad provider as the command line asks; headless, an ad closes by itself.
ads::HouseAdOptions HouseAdOptionsOf(const Options& o, uint64_t seed) {
    ads::HouseAdOptions h;
    h.fill = o.ads == "none"   ? ads::HouseFill::NoFill
             : o.ads == "fail" ? ads::HouseFill::LoadError
             : o.ads == "slow" ? ads::HouseFill::Slow
                               : ads::HouseFill::Fill;
    h.rewardedShowFails = o.adsShowFail;
    h.adSeconds = static_cast<float>(o.adSeconds);
    h.closesByItself = o.headless;
    h.seed = seed;
    return h;
}

}  // namespace

// Everything a run owns, in the order it is made; members end in reverse, so the world goes
// before the services it uses and the store closes last.
struct GameApp::Services {
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<AudioBackend> audio;
    DeferredAudio* deferredAudio = nullptr;  // the window's, until it has opened
    std::unique_ptr<NavSystem> nav;
    MainLoopQueue queue;
    std::unique_ptr<Display> display;
    std::unique_ptr<World> world;
    std::unique_ptr<ScriptPlayer> script;
};

GameApp::GameApp(Options options, AppSeams seams)
    : options_(std::move(options)), seams_(std::move(seams)) {
    if (!seams_.now) seams_.now = SteadySeconds;
}

GameApp::~GameApp() { Stop(); }

World* GameApp::world() { return s_ ? s_->world.get() : nullptr; }

SettingsStore* GameApp::store() { return s_ ? s_->store.get() : nullptr; }

bool GameApp::Start() {
    if (started_) return running_;
    started_ = true;
    const Options& o = options_;
    SetVerboseLogging(o.verbose);
    RegisterEngineComponents();
    RegisterGameComponents();
    s_ = std::make_unique<Services>();

    // Input script first: a bad script fails the run before anything starts.
    std::vector<ScriptAction> script;
    if (!o.scriptFile.empty()) {
        try {
            script = LoadScript(o.scriptFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glint: %s\n", e.what());
            status_ = 2;
            return false;
        }
    }
    s_->script = std::make_unique<ScriptPlayer>(std::move(script));

    // The stored progress record.
    std::filesystem::path dataDir = seams_.dataDir;
    if (dataDir.empty())
        dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    // An output file that is one of the store's own would destroy the record it holds.
    for (const auto& [flag, file] :
         {std::pair{"--dump-state", o.dumpStateFile}, std::pair{"--store-trace", o.storeTraceFile},
          std::pair{"--screenshot", o.screenshotFile}}) {
        if (std::string over = OutputOverStore(flag, file, dataDir); !over.empty()) {
            std::fprintf(stderr, "%s\n", over.c_str());
            status_ = 2;
            return false;
        }
    }
    // Open prints what went wrong, once, including that progress will not be saved.
    s_->store =
        seams_.openStore ? seams_.openStore(dataDir, nullptr) : SqliteStore::Open(dataDir, nullptr);
    if (!s_->store) s_->store = std::make_unique<MemoryStore>();
    if (!o.storeTraceFile.empty()) {
        std::string error;
        auto traced = TracedStore::Open(std::move(s_->store), o.storeTraceFile, &error);
        if (!traced) {
            std::fprintf(stderr, "glint: %s\n", error.c_str());
            status_ = 2;
            return false;
        }
        s_->store = std::move(traced);
    }

    WorldServices services;
    // Headless, screens are laid out for a window of --width x --height, so a run without a
    // display can tell where every widget would be.
    services.screenSize = {static_cast<float>(o.width), static_cast<float>(o.height)};
    // The window before the sound: a run that cannot show one stops before anything plays.
    if (!o.headless) {
        WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.fullscreen = o.fullscreen;
        std::string error;
        s_->display = OpenWindowDisplay(wo, &error);
        if (s_->display) error = WindowNotOnADisplay();
        if (!error.empty()) {
            s_->display.reset();
            std::fprintf(stderr, "glint: cannot open a window: %s\n", error.c_str());
            status_ = 1;
            return false;
        }
        services.screenSize = s_->display->PixelSize();
    }
    // Sound: real output in a window, silent headless or without a device. The device is
    // opened in the frame after the first one was shown (the music starts then), so a launch
    // shows the menu without waiting for it.
    if (!o.headless) {
        auto deferred = std::make_unique<DeferredAudio>(OpenSystemAudio);
        s_->deferredAudio = deferred.get();
        s_->audio = std::move(deferred);
    }
    if (!s_->audio) s_->audio = std::make_unique<SilentAudio>();

#ifdef __EMSCRIPTEN__
    s_->nav = MakeNavSystem();  // the browser's data folder is the stored record's alone
#else
    // Navigation meshes are built once per scene content and kept beside the progress record.
    s_->nav = MakeNavSystem((dataDir / "navmesh").string());
#endif

    services.store = s_->store.get();
    services.audio = s_->audio.get();
    services.nav = s_->nav.get();
    services.queue = &s_->queue;
    services.assetsDir = o.assetsDir.empty() ? std::string(GLINT_ASSETS_DIR) : o.assetsDir;
    services.network = o.network ? *o.network : ReadReachability();
    services.seed = o.seedGiven ? o.seed : std::random_device{}();

    s_->world = std::make_unique<World>(services);
    ads::UseProvider(*s_->world,
                     ads::MakeHouseAdProvider(*s_->world, HouseAdOptionsOf(o, services.seed)));
    const std::string scene = o.scene.empty() ? DefaultStartScene(services.assetsDir) : o.scene;
    std::string error;
    if (!s_->world->LoadSceneNow(scene, &error)) {
        std::fprintf(stderr, "glint: %s\n", error.c_str());
        status_ = 2;
        return false;
    }
    SafePointAfterLoads();
    if (o.autoplay) StartAutoplay(*s_->world);
    lastNow_ = seams_.now();
    running_ = true;
    LogInfo("app", "running scene '" + scene + "'");
    return true;
}

bool GameApp::Frame() {
    if (!running_ || quit_) return false;
    return options_.headless ? StepHeadless() : StepWindow();
}

// Headless frames are 1/60 s each and run as fast as the machine goes.
bool GameApp::StepHeadless() {
    const Options& o = options_;
    // --seconds is at most kMaxSeconds, so this fits easily.
    const long long frames = o.seconds >= 0 ? std::llround(o.seconds * 60.0) : -1;
    // Without --seconds a headless run goes on until it is asked to stop (a signal).
    if (frames >= 0 && frames_ >= frames) return false;
    clock_ = frames_ * static_cast<double>(kHeadlessFrame);
    s_->script->Due(*s_->world, clock_);
    s_->world->Step(kHeadlessFrame);
    SafePointAfterLoads();
    ++frames_;
    return true;
}

// A scene load is the store's safe point (its housekeeping may pause then).
void GameApp::SafePointAfterLoads() {
    const uint64_t loads = s_->world->sceneLoads();
    if (loads == storedLoads_) return;
    storedLoads_ = loads;
    s_->store->AtSafePoint();
}

bool GameApp::StepWindow() {
    World& world = *s_->world;
    Display& display = *s_->display;
    // The sound device opens in the frame after the first picture was shown.
    if (s_->deferredAudio && frames_ > 0) {
        s_->deferredAudio->Open();
        s_->deferredAudio = nullptr;
    }
    if (display.PumpEvents(world)) return false;
    InputRouter::Of(world).screen().pixels = display.PixelSize();
    world.SetScreenSize(display.PixelSize());
    const double now = seams_.now();
    float dt = static_cast<float>(now - lastNow_);
    lastNow_ = now;
    const bool visible = display.Visible();
    if (!visible) {
        // In the background: game time and sound stand still.
        if (!hidden_) {
            s_->audio->SetPaused(true);
            world.SetInBackground(true);
        }
        hidden_ = true;
        return true;
    }
    if (hidden_) {
        s_->audio->SetPaused(false);
        world.SetInBackground(false);
        hidden_ = false;
        dt = kHeadlessFrame;  // the first frame back does not jump
    }
    if (!(dt >= 0.0f)) dt = 0.0f;  // a clock that stepped back
    if (dt > kMaxFrame) dt = kMaxFrame;
    clock_ += dt;
    s_->script->Due(world, clock_);
    world.Step(dt);
    SafePointAfterLoads();
    ++frames_;
    display.Render(world);
    return !(options_.seconds >= 0 && clock_ >= options_.seconds);
}

int GameApp::Stop() {
    if (stopped_) return status_;
    stopped_ = true;
    const bool ran = running_;
    running_ = false;
    if (!s_) return status_;
    const Options& o = options_;
    // Only a run that started leaves a screenshot and a dump.
    if (ran) {
        if (s_->display && !o.screenshotFile.empty()) {
            std::string shotError;
            if (!s_->display->SaveScreenshot(o.screenshotFile, &shotError)) {
                std::fprintf(stderr, "glint: screenshot: %s\n", shotError.c_str());
                status_ = 1;
            }
        }
        if (!o.dumpStateFile.empty()) {
            if (!WriteText(o.dumpStateFile, DumpState(*s_->world).dump(2) + "\n")) {
                std::fprintf(stderr, "glint: cannot write %s\n", o.dumpStateFile.c_str());
                status_ = 1;
            }
        }
    }
    // A scene the game asked for that could not be loaded (the running one went on, and the
    // log said why): the run ends as failed, so scripts and tests see it.
    if (ran && !s_->world->failedLoads().empty()) {
        std::fprintf(stderr, "glint: %zu scene load(s) failed during the run, the first: %s\n",
                     s_->world->failedLoads().size(),
                     s_->world->failedLoads().front().error.c_str());
        status_ = 1;
    }
    s_.reset();  // the world first, the store last: its destructor commits every write
    return status_;
}

double GameApp::RefreshRate() const { return s_ && s_->display ? WindowRefreshRate() : 0.0; }

int RunGame(const Options& options) {
    // Before SDL starts: it then leaves these signals to us, in a window as headless.
    CatchQuitSignals();
    GameApp app(options);
    if (app.Start()) {
        const auto sleep = [](double s) {
            std::this_thread::sleep_for(std::chrono::duration<double>(s));
        };
        FramePacer pacer(app.RefreshRate(), SteadySeconds, sleep);
        while (!QuitSignal() && app.Frame()) {
            if (app.Headless()) continue;  // as fast as the machine goes
            if (app.Hidden()) {
                sleep(0.05);  // nothing is drawn: look for the way back now and then
            } else {
                pacer.Wait();
            }
        }
        if (const int signal = QuitSignal())
            std::fprintf(stderr, "glint: %s: ending the run\n", QuitSignalName(signal));
    }
    return app.Stop();
}

}  // namespace glint
