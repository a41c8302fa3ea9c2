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

}  // namespace

int RunGame(const Options& o) {
    SetVerboseLogging(o.verbose);
    RegisterEngineComponents();
    RegisterGameComponents();

    // Input script first: a bad script fails the run before anything starts.
    std::vector<ScriptAction> script;
    if (!o.scriptFile.empty()) {
        try {
            script = LoadScript(o.scriptFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glint: %s\n", e.what());
            return 2;
        }
    }

    // The stored progress record.
    const std::filesystem::path dataDir =
        o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::string storeMessage;
    std::unique_ptr<SettingsStore> store = SqliteStore::Open(dataDir, &storeMessage);
    if (!store) {
        std::fprintf(stderr, "glint: %s\n", storeMessage.c_str());
        store = std::make_unique<MemoryStore>();
    }

    // Sound: real output in a window, silent headless or without a device.
    std::unique_ptr<AudioBackend> audio;
    if (!o.headless) audio = OpenSystemAudio();
    if (!audio) audio = std::make_unique<SilentAudio>();

    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    MainLoopQueue queue;

    WorldServices services;
    services.store = store.get();
    services.audio = audio.get();
    services.nav = nav.get();
    services.queue = &queue;
    services.assetsDir = o.assetsDir.empty() ? std::string(GLINT_ASSETS_DIR) : o.assetsDir;
    services.network = o.network ? *o.network : ReadReachability();
    services.seed = o.seedGiven ? o.seed : std::random_device{}();

    std::unique_ptr<Display> display;
    if (!o.headless) {
        WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.fullscreen = o.fullscreen;
        std::string error;
        display = OpenWindowDisplay(wo, &error);
        if (!display) {
            std::fprintf(stderr, "glint: cannot open a window: %s\n", error.c_str());
            return 1;
        }
        services.screenSize = display->PixelSize();
    }

    World world(services);
    const std::string scene = o.scene.empty() ? DefaultStartScene(services.assetsDir) : o.scene;
    std::string error;
    if (!world.LoadSceneNow(scene, &error)) {
        std::fprintf(stderr, "glint: %s\n", error.c_str());
        return 2;
    }
    if (o.autoplay) StartAutoplay(world);

    ScriptPlayer player(std::move(script));
    double clock = 0.0;  // unscaled seconds since start: --seconds and the script run on it
    if (o.headless) {
        const long long frames =
            o.seconds >= 0 ? static_cast<long long>(o.seconds * 60.0 + 0.5) : -1;
        for (long long f = 0; frames < 0 || f < frames; ++f) {
            clock = f * static_cast<double>(kHeadlessFrame);
            player.Due(world, clock);
            world.Step(kHeadlessFrame);
            if (frames < 0 && f > 60LL * 60 * 60) break;  // a headless run without --seconds
        }
    } else {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        bool wasVisible = true;
        for (;;) {
            if (display->PumpEvents(world)) break;
            world.input().screen().pixels = display->PixelSize();
            world.SetScreenSize(display->PixelSize());
            const auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            const bool visible = display->Visible();
            if (!visible) {
                // In the background: game time and sound stand still.
                if (wasVisible) {
                    audio->SetPaused(true);
                    world.SetInBackground(true);
                }
                wasVisible = false;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            if (!wasVisible) {
                audio->SetPaused(false);
                world.SetInBackground(false);
                wasVisible = true;
                dt = kHeadlessFrame;  // the first frame back does not jump
            }
            if (dt > kMaxFrame) dt = kMaxFrame;
            clock += dt;
            player.Due(world, clock);
            world.Step(dt);
            display->Render(world);
            if (o.seconds >= 0 && clock >= o.seconds) break;
        }
    }

    int status = 0;
    if (display && !o.screenshotFile.empty()) {
        std::string shotError;
        if (!display->SaveScreenshot(o.screenshotFile, &shotError)) {
            std::fprintf(stderr, "glint: screenshot: %s\n", shotError.c_str());
            status = 1;
        }
    }
    if (!o.dumpStateFile.empty()) {
        if (!WriteText(o.dumpStateFile, DumpState(world).dump(2) + "\n")) {
            std::fprintf(stderr, "glint: cannot write %s\n", o.dumpStateFile.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace glint
