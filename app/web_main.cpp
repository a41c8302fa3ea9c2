// glint as a web page. The page's query string is the command line (app/url_options.h), the
// browser's frame callback runs one frame at a time (a page must never block), and the
// progress record is the same SQLite store as on the desktop, in a folder that the browser
// keeps in IndexedDB (engine/platform/web_platform.h). What the page shows a test:
// Module._glint_dump_state() (the JSON of --dump-state), Module.glintFirstFrameMs (page open
// to the first drawn frame) and Module.glintMessage (why the game did not start).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "app/options.h"
#include "app/state_dump.h"
#include "app/url_options.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/system_audio.h"
#include "engine/core/log.h"
#include "engine/input/input_router.h"
#include "engine/nav/nav_factory.h"
#include "engine/platform/main_loop_queue.h"
#include "engine/platform/web_platform.h"
#include "engine/render/display.h"
#include "engine/scene/world.h"
#include "engine/store/sqlite_store.h"
#include "game/register.h"

namespace glint {
namespace {

constexpr const char* kDataDir = "/glint-data";  // kept in IndexedDB
constexpr const char* kAssetsDir = "/assets";    // preloaded with the page
// The longest frame time a frame may report (as on the desktop): after a stall the game
// goes on where it stood instead of jumping.
constexpr float kMaxFrame = 1.0f / 15.0f;

extern "C" {
// In web_main.js.
void glint_show_page_message(const char* text);
void glint_mark_first_frame();
void glint_mark_finished();
int glint_canvas_css_width();
int glint_canvas_css_height();
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    glint_show_page_message(message.c_str());
}

// Everything a running game holds, in the order it is made.
struct WebGame {
    Options options;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<NavSystem> nav;
    MainLoopQueue queue;
    std::unique_ptr<Display> display;
    std::unique_ptr<World> world;
    std::chrono::steady_clock::time_point last;
    double clock = 0.0;  // unscaled seconds since start, for --seconds
    bool drawn = false;
    bool hidden = false;
};

WebGame* game = nullptr;

void Frame() {
    World& world = *game->world;
    game->display->PumpEvents(world);  // a page cannot quit: the player closes the tab
    world.input().screen().pixels = game->display->PixelSize();
    world.SetScreenSize(game->display->PixelSize());
    const auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - game->last).count();
    game->last = now;
    if (dt > kMaxFrame) dt = kMaxFrame;
    game->clock += dt;
    world.Step(dt);
    game->display->Render(world);
    if (!game->drawn) {
        game->drawn = true;
        glint_mark_first_frame();
    }
    if (game->options.seconds >= 0 && game->clock >= game->options.seconds) {
        emscripten_cancel_main_loop();
        glint_mark_finished();
    }
}

// The browser pauses frames in a hidden tab; game time and sound stop with them, and the
// game hears that it went to the background, as on a phone.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!game || !game->world) return EM_FALSE;
    const bool hidden = e->hidden != 0;
    if (hidden == game->hidden) return EM_FALSE;
    game->hidden = hidden;
    game->audio->SetPaused(hidden);
    game->world->SetInBackground(hidden);
    if (!hidden) game->last = std::chrono::steady_clock::now();  // no jump on return
    return EM_FALSE;
}

void Start(bool persistent, void*) {
    const Options& o = game->options;
    std::string message;
    auto sqlite = SqliteStore::Open(kDataDir, &message, SqliteStore::Committer::Caller);
    if (sqlite) {
        game->store = std::make_unique<WrittenBackStore>(std::move(sqlite));
        RequestWriteBack();  // a damaged record moved aside is written back too
    } else {
        game->store = std::make_unique<MemoryStore>();
    }
    if (!persistent) LogWarning("store", "progress is kept only while this page is open");

    game->audio = OpenSystemAudio();
    if (!game->audio) game->audio = std::make_unique<SilentAudio>();
    game->nav = MakeNavSystem();

    WorldServices services;
    services.store = game->store.get();
    services.audio = game->audio.get();
    services.nav = game->nav.get();
    services.queue = &game->queue;
    services.assetsDir = kAssetsDir;
    services.network = o.network ? *o.network : BrowserReachability();
    services.seed = o.seedGiven ? o.seed : std::random_device{}();

    // WebGL2 is OpenGL ES 3.0: ask for that context first.
    setenv("GLINT_GL", "es", 1);
    WindowOptions wo;
    wo.width = glint_canvas_css_width();
    wo.height = glint_canvas_css_height();
    std::string error;
    game->display = OpenWindowDisplay(wo, &error);
    if (!game->display) {
        Fail("glint: no WebGL2 here: " + error);
        return;
    }
    services.screenSize = game->display->PixelSize();

    game->world = std::make_unique<World>(services);
    const std::string scene = o.scene.empty() ? DefaultStartScene(kAssetsDir) : o.scene;
    if (!game->world->LoadSceneNow(scene, &error)) {
        Fail("glint: " + error);
        return;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    game->last = std::chrono::steady_clock::now();
    emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace
}  // namespace glint

// The state dump of --dump-state, as JSON text, for the page's tests. Valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glint_dump_state() {
    static std::string text;
    if (!glint::game || !glint::game->world) return "null";
    text = glint::DumpState(*glint::game->world).dump();
    return text.c_str();
}

// The page gives its query string (location.search) as the one argument.
int main(int argc, char** argv) {
    using namespace glint;
    const QueryArguments query = ArgumentsFromQuery(argc > 1 ? argv[1] : "");
    if (!query.error.empty()) {
        Fail(query.error);
        return 2;
    }
    std::vector<const char*> args = {"glint"};
    for (const auto& a : query.arguments) args.push_back(a.c_str());
    const ParseResult parsed = ParseOptions(static_cast<int>(args.size()), args.data());
    if (!parsed.options) {
        Fail(parsed.message);
        return parsed.exitCode;
    }
    SetVerboseLogging(parsed.options->verbose);
    RegisterEngineComponents();
    RegisterGameComponents();
    game = new WebGame;
    game->options = *parsed.options;
    // The game starts once the saved progress has been read from IndexedDB.
    MountPersistentFolder(kDataDir, Start, nullptr);
    return 0;
}
