#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "app/script.h"
#include "app/state_dump.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/system_audio.h"
#include "engine/core/log.h"
#include "engine/input/input_router.h"
#include "engine/nav/nav_factory.h"
#include "engine/platform/main_loop_queue.h"
#include "engine/platform/paths.h"
#include "engine/render/display.h"
#include "engine/scene/world.h"
#include "engine/store/sqlite_store.h"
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

}  // namespace

// Everything a run owns, in the order it is made; members end in reverse, so the world goes
// before the services it uses and the store closes last.
struct GameApp::Services {
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<AudioBackend> audio;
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
    std::string storeMessage;
    s_->store = seams_.openStore ? seams_.openStore(dataDir, &storeMessage)
                                 : SqliteStore::Open(dataDir, &storeMessage);
    if (!s_->store) {
        std::fprintf(stderr, "glint: %s\n", storeMessage.c_str());
        s_->store = std::make_unique<MemoryStore>();
    }

    // Sound: real output in a window, silent headless or without a device.
    if (!o.headless) s_->audio = OpenSystemAudio();
    if (!s_->audio) s_->audio = std::make_unique<SilentAudio>();

    s_->nav = MakeNavSystem();

    WorldServices services;
    services.store = s_->store.get();
    services.audio = s_->audio.get();
    services.nav = s_->nav.get();
    services.queue = &s_->queue;
    services.assetsDir = o.assetsDir.empty() ? std::string(GLINT_ASSETS_DIR) : o.assetsDir;
    services.network = o.network ? *o.network : ReadReachability();
    services.seed = o.seedGiven ? o.seed : std::random_device{}();

    if (!o.headless) {
        WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.fullscreen = o.fullscreen;
        std::string error;
        s_->display = OpenWindowDisplay(wo, &error);
        if (!s_->display) {
            std::fprintf(stderr, "glint: cannot open a window: %s\n", error.c_str());
            status_ = 1;
            return false;
        }
        services.screenSize = s_->display->PixelSize();
    }

    s_->world = std::make_unique<World>(services);
    const std::string scene = o.scene.empty() ? DefaultStartScene(services.assetsDir) : o.scene;
    std::string error;
    if (!s_->world->LoadSceneNow(scene, &error)) {
        std::fprintf(stderr, "glint: %s\n", error.c_str());
        status_ = 2;
        return false;
    }
    lastNow_ = seams_.now();
    running_ = true;
    return true;
}

bool GameApp::Frame() {
    if (!running_ || quit_) return false;
    return options_.headless ? StepHeadless() : StepWindow();
}

// Headless frames are 1/60 s each and run as fast as the machine goes.
bool GameApp::StepHeadless() {
    const Options& o = options_;
    const long long frames = o.seconds >= 0 ? static_cast<long long>(o.seconds * 60.0 + 0.5) : -1;
    if (frames >= 0 && frames_ >= frames) return false;
    if (frames < 0 && frames_ > 60LL * 60 * 60) return false;  // a headless run without --seconds
    clock_ = frames_ * static_cast<double>(kHeadlessFrame);
    s_->script->Due(*s_->world, clock_);
    s_->world->Step(kHeadlessFrame);
    ++frames_;
    return true;
}

bool GameApp::StepWindow() {
    World& world = *s_->world;
    Display& display = *s_->display;
    if (display.PumpEvents(world)) return false;
    world.input().screen().pixels = display.PixelSize();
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
    s_.reset();  // the world first, the store last: its destructor commits every write
    return status_;
}

int RunGame(const Options& options) {
    GameApp app(options);
    if (app.Start()) {
        while (app.Frame()) {
            if (app.Hidden()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return app.Stop();
}

}  // namespace glint
