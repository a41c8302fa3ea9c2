// Fuzz bodies of the scene loader: whole scene files, and single objects both inline and as
// template files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/nav/nav_factory.h"
#include "engine/scene/binding.h"
#include "engine/scene/world.h"
#include "fuzz/fuzz_targets.h"
#include "game/register.h"

namespace glint::fuzz {
namespace {

namespace fs = std::filesystem;

// Frames a loaded scene runs: its creation, first-frame and a few every-frame callbacks.
constexpr int kFrames = 3;
constexpr const char* kTemplateName = "Fuzz Object";

// An assets folder that is the game's own plus the fuzzed template: the scenes, shared values
// and every template are links to the real files.
const std::string& FuzzAssets() {
    static const std::string dir = [] {
        const fs::path root = fs::path(ScratchDir()) / "assets";
        const fs::path real = GLINT_ASSETS_DIR;
        fs::create_directories(root / "templates");
        for (const char* sub : {"scenes", "shared"}) {
            std::error_code ec;
            fs::create_directory_symlink(real / sub, root / sub, ec);
        }
        for (const auto& entry : fs::directory_iterator(real / "templates")) {
            std::error_code ec;
            fs::create_symlink(entry.path(), root / "templates" / entry.path().filename(), ec);
        }
        return root.string();
    }();
    return dir;
}

// Loads `text` as a scene in a fresh headless world on `assetsDir` and runs a few frames.
void LoadAndRun(const std::string& assetsDir, const std::string& text) {
    RegisterOnce();
    MemoryStore store;
    SilentAudio audio;
    WorldServices s;
    s.store = &store;
    s.audio = &audio;
    s.nav = SharedNav();
    s.assetsDir = assetsDir;
    s.seed = 7;
    World world(s);
    std::string error;
    if (!world.LoadSceneFromText("Fuzz", text, &error)) {
        if (error.empty()) __builtin_trap();  // a refused scene always says why
        return;
    }
    for (int i = 0; i < kFrames; ++i) world.Step(1.0f / 60.0f);
}

}  // namespace

void RegisterOnce() {
    static const bool done = [] {
        if (!Registry().Find("Animator")) {
            RegisterEngineComponents();
            RegisterGameComponents();
        }
        return true;
    }();
    (void)done;
}

NavSystem* SharedNav() {
    static std::unique_ptr<NavSystem> nav = MakeNavSystem();
    return nav.get();
}

std::string ScratchDir() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string* dir = [] {
        const fs::path d = fs::temp_directory_path() / ("glint-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d);
        auto* path = new std::string(d.string());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(*dir, ec);
        });
        return path;
    }();
    return *dir;
}

int SceneFile(const uint8_t* data, size_t size) {
    LoadAndRun(GLINT_ASSETS_DIR, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

int SceneObject(const uint8_t* data, size_t size) {
    const std::string object(reinterpret_cast<const char*>(data), size);
    LoadAndRun(GLINT_ASSETS_DIR, "{\"objects\": [\n" + object + "\n]}");
    const std::string& assets = FuzzAssets();
    {
        std::ofstream out(assets + "/templates/" + kTemplateName + ".json", std::ios::binary);
        out << object;
    }
    std::string scene = "{\"objects\": [{\"name\": \"Fuzzed\", \"template\": \"";
    scene += kTemplateName;
    scene += "\"}]}";
    LoadAndRun(assets, scene);
    return 0;
}

}  // namespace glint::fuzz
