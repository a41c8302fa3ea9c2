#pragma once
// The arena scenes and the templates they are made of, generated: the rival and dummy templates
// of each mode and skin, the moving and jumping diamonds, and every mode's arenas on four
// layouts. (Each mode's screen template, which the arena scenes hold, is made by tools/screens
// from its layout.) `arena_scenes ASSETS_DIR` writes them; `arena_scenes --check ASSETS_DIR`
// reports any file that differs from what it would write.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace glint::arena_content {

struct File {
    std::string path;  // relative to the assets folder, e.g. "scenes/Collect Diamonds 1.json"
    nlohmann::ordered_json json;
    std::string Text() const { return json.dump(2) + "\n"; }
};

// Every generated file, in a fixed order; the same on every run.
std::vector<File> ArenaFiles();

}  // namespace glint::arena_content
