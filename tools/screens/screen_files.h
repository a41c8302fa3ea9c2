#pragma once
// The screens that the layout files make: the menus, the classic level's template, the play
// rig and the arena modes' screen templates. `glint_screens` writes them into the assets;
// `glint_screens --check` reports every file that differs from what it would write.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/screens/screen_kit.h"

namespace glint::screens {

struct File {
    std::string path;  // relative to the assets folder, e.g. "scenes/Shop.json"
    std::string text;
};

// The arena modes as layouts see them (`modes`): one object per mode, in the order of the
// mode table, with its stem, classes, goal, scored, hasJump, expForRank and the rest.
J ModeTable();

// Every file the layouts in `layouts` make, in a fixed order (the layouts' names, then each
// one's rounds); `assets` is where their shared files are read. Throws LayoutError.
std::vector<File> ScreenFiles(const std::filesystem::path& layouts,
                              const std::filesystem::path& assets);

}  // namespace glint::screens
