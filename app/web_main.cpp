// glint as a web page: the same GameApp as the desktop, driven one frame at a time by the
// browser's frame callback (a page must never block). The page's query string is the command
// line (app/url_options.h), and the progress record is the same SQLite store as on the
// desktop, in a folder that the browser keeps in IndexedDB (engine/platform/web_platform.h).
// What the page shows a test: glintDumpState() (the JSON of --dump-state, through
// glint_dump_state below), glintClick(name) (a click on a shown widget, as a finger's),
// Module.glintFirstFrameMs (page open to the first drawn frame), Module.glintFinished (a run
// given --seconds has ended), Module.glintMessage (why the game did not start) and
// Module.glintNotice (what the page says about saving progress).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "app/state_dump.h"
#include "app/url_options.h"
#include "engine/core/settings_store.h"
#include "engine/input/input_router.h"
#include "engine/platform/web_platform.h"
#include "engine/render/pictures.h"
#include "engine/scene/world.h"
#include "engine/store/sqlite_store.h"

extern "C" {
// In web_main.js.
void glint_show_page_message(const char* text, bool error);
void glint_show_page_notice(const char* text, bool offerTakeOver);
void glint_mark_first_frame();
void glint_mark_finished(const char* text);
void glint_set_max_pixel_ratio(double ratio);
int glint_canvas_css_width();
int glint_canvas_css_height();
void glint_build_name(char* out, int size);
}

namespace glint {
namespace {

// The two IndexedDB folders' loading starts before main() (web_main.js names them too): a
// folder named differently there is still loaded, only later.
constexpr const char* kDataDir = "/glint-data";  // kept in IndexedDB
constexpr const char* kAssetsDir = "/assets";    // preloaded with the page
constexpr const char* kKeptDir = "/glint-kept";  // this build's drawn pictures, in IndexedDB

Options options;
GameApp* app = nullptr;
std::string finalDump;  // the state when a run given --seconds ended

void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    glint_show_page_message(message.c_str(), true);
}

// A line on the page about saving progress, also on the console.
void Notice(const char* text, bool offerTakeOver) {
    std::fprintf(stderr, "glint: %s\n", text);
    glint_show_page_notice(text, offerTakeOver);
}

// A store whose every change is followed by a write-back of the persistent folder it lives
// in (the SQLite store there commits each write into the folder as it is made).
class WrittenBackStore final : public SettingsStore {
public:
    explicit WrittenBackStore(std::unique_ptr<SettingsStore> inner) : inner_(std::move(inner)) {}
    // Closing the store folds its log into the database file, which is written back too.
    ~WrittenBackStore() override {
        inner_.reset();
        RequestWriteBack();
    }

    int GetInt(std::string_view key) override { return inner_->GetInt(key); }
    void SetInt(std::string_view key, int value) override {
        inner_->SetInt(key, value);
        changedSinceSafePoint_ = true;
        RequestWriteBack();
    }
    std::vector<std::pair<std::string, int>> All() override { return inner_->All(); }
    // Writes back at once what changed since the last safe point (a scene load); a checkpoint
    // has just rewritten the database file.
    void AtSafePoint() override {
        inner_->AtSafePoint();
        if (changedSinceSafePoint_) WriteBackNow();
        changedSinceSafePoint_ = false;
    }

private:
    std::unique_ptr<SettingsStore> inner_;
    // Opening may have changed the folder (a damaged record moved aside): written back at the
    // first safe point too.
    bool changedSinceSafePoint_ = true;
};

// The store commits each write into the persistent folder as it is made (the browser build
// has no threads) and asks for it to be written back to IndexedDB.
std::unique_ptr<SettingsStore> OpenWebStore(const std::filesystem::path& dir,
                                            std::string* message) {
    auto store = SqliteStore::Open(dir, message, SqliteStore::Committer::Caller);
    RequestWriteBack();  // a damaged record moved aside is written back too
    if (!store) return nullptr;
    return std::make_unique<WrittenBackStore>(std::move(store));
}

void Frame() {
    if (!app->Frame()) {
        emscripten_cancel_main_loop();
        if (World* world = app->world()) finalDump = DumpState(*world).dump();
        app->Stop();
        char text[160];
        std::snprintf(text, sizeof text,
                      "The run of %g s asked for in the address has ended: reload the page to "
                      "play again, or open it without seconds= to play on.",
                      options.seconds);
        glint_mark_finished(text);
        return;
    }
    static bool drawn = false;
    if (!drawn && app->world()->frameCount() > 0) {
        drawn = true;
        glint_mark_first_frame();
    }
}

// A hidden tab gets no frames. One more frame, run at once, sees the window hidden: it stops
// game time and sound and tells the game it went to the background, as on a phone; the
// first frame back resumes them.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden && app && app->world()) Frame();
    return EM_FALSE;
}

// This page handed the progress record to another tab, which asked to play there.
void OnFolderLost(void*) {
    Notice("Glint is being played in another tab now: progress made here is no longer saved.",
           true);
}

void Start(FolderAccess access);

// The game starts once both folders are loaded: the progress record and the build's kept
// pictures (read in place of drawing them again). The sounds are not kept: they are made when
// the sound device opens, in the frame after the first, and reading the menu music's 3 MB
// from IndexedDB would hold back the first frame.
int foldersPending = 2;
FolderAccess recordAccess = FolderAccess::Kept;

void OnRecordReady(FolderAccess access, void*) {
    recordAccess = access;
    if (--foldersPending == 0) Start(recordAccess);
}

// The build's name: empty when the page names none or one unusable as a folder's name.
std::string BuildName() {
    char name[128];
    glint_build_name(name, sizeof name);
    return name;
}

void OnKeptReady(bool kept, void*) {
    if (kept) {
        const std::filesystem::path dir = std::filesystem::path(kKeptDir) / BuildName();
        KeepPicturesIn(dir, KeepBuildFolder);
    }
    if (--foldersPending == 0) Start(recordAccess);
}

void Start(FolderAccess access) {
    if (access == FolderAccess::InMemory)
        Notice(
            "This browser keeps no storage for the page: progress is kept only while it is open.",
            false);
    if (access == FolderAccess::HeldElsewhere)
        Notice("Glint is open in another tab of this browser: progress made here is not saved.",
               true);
    // The window is the canvas, sized by the page to the browser window's safe area; WebGL2
    // is OpenGL ES 3.0, so that context is asked for first.
    options.width = glint_canvas_css_width();
    options.height = glint_canvas_css_height();
    setenv("GLINT_GL", "es", 1);
    AppSeams seams;
    seams.dataDir = kDataDir;
    seams.openStore = OpenWebStore;
    app = new GameApp(options, seams);
    if (!app->Start()) {
        Fail("glint: the game could not start");
        app->Stop();
        return;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace
}  // namespace glint

// The state dump of --dump-state, as JSON text, for the page's tests; "null" before the
// first scene. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glint_dump_state() {
    static std::string text;
    glint::World* world = glint::app ? glint::app->world() : nullptr;
    if (!world) return glint::finalDump.empty() ? "null" : glint::finalDump.c_str();
    text = glint::DumpState(*world).dump();
    return text.c_str();
}

// A click on the shown widget of that name, through the same hit test as a finger's (for the
// page's tests). False when no such widget is shown.
extern "C" EMSCRIPTEN_KEEPALIVE bool glint_click(const char* name) {
    glint::World* world = glint::app ? glint::app->world() : nullptr;
    return world && glint::InputRouter::Of(*world).ClickOn(name);
}

// The pictures read from the build's kept folder and drawn since the page opened (for the
// page's tests), as JSON text. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glint_kept_pictures() {
    static std::string text;
    const glint::KeptPictureCounts counts = glint::KeptPictures();
    text = "{\"read\":" + std::to_string(counts.read) +
           ",\"drawn\":" + std::to_string(counts.drawn) + "}";
    return text.c_str();
}

// The page's button that takes the progress record over from the tab holding it.
extern "C" EMSCRIPTEN_KEEPALIVE void glint_take_over() { glint::TakeOverPersistentFolder(); }

// The page gives its query string (location.search) as the one argument.
int main(int argc, char** argv) {
    using namespace glint;
    const QueryArguments query = ArgumentsFromQuery(argc > 1 ? argv[1] : "");
    if (!query.error.empty()) {
        Fail(query.error);
        return 2;
    }
    if (query.help) {
        glint_show_page_message(PageHelp().c_str(), false);
        return 0;
    }
    glint_set_max_pixel_ratio(query.pixelRatio);
    if (!query.ignored.empty())
        std::fprintf(stderr, "%s\n", IgnoredNamesWarning(query.ignored).c_str());
    std::vector<const char*> args = {"glint"};
    for (const auto& a : query.arguments) args.push_back(a.c_str());
    const ParseResult parsed = ParseOptions(static_cast<int>(args.size()), args.data());
    if (!parsed.options) {
        Fail(parsed.message);
        return parsed.exitCode;
    }
    options = *parsed.options;
    options.assetsDir = kAssetsDir;
    if (!options.network) options.network = BrowserReachability();
    // The game starts once the saved progress and the kept pictures have been read from
    // IndexedDB.
    const std::string build = BuildName();  // empty unless usable as one folder's name
    if (build.empty()) {
        --foldersPending;  // a page that names no build keeps nothing
    } else {
        MountBuildFolder(kKeptDir, build, OnKeptReady, nullptr);
    }
    MountPersistentFolder(kDataDir, OnRecordReady, OnFolderLost, nullptr);
    return 0;
}
