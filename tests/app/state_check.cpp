// A headless run of the game from the command line's options (e.g. --scene "Level 1" --autoplay
// --seed 7 --seconds 60 --dump-state out.json) on an in-memory progress record, built for the
// desktop and for the browser's WebAssembly alike: the browser build runs it with node, so the
// two builds' state dumps of the same run can be compared.
#include <cstdio>
#include <memory>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/settings_store.h"

int main(int argc, char** argv) {
    glint::ParseResult parsed = glint::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    glint::Options o = *parsed.options;
    o.headless = true;
    glint::AppSeams seams;
    seams.dataDir = "state-check-data";
    seams.openStore = [](const std::filesystem::path&, std::string*) {
        return std::unique_ptr<glint::SettingsStore>(std::make_unique<glint::MemoryStore>());
    };
    glint::GameApp app(o, seams);
    if (!app.Start()) return app.Stop();
    while (app.Frame()) {
    }
    return app.Stop();
}
