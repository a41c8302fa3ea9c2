#pragma once
// The looks of the game's scenes (scene_looks.cpp): themes by scene name, surfaces by block,
// props by the blocks' footprint. RegisterSceneLooks (art.h) hands MakeSceneLook to the renderer.
#include <string>

#include "engine/render/scene_look.h"

namespace glint {

class World;

// The theme a scene wears: 0 to 9 for the classic levels (levels 1 to 10 the first, 91 to 100
// the last), 10 to 14 for the arena modes (collect diamonds, one diamond, catch, diamond rain,
// jumpy diamonds), 15 for the menus; any other scene the first.
int ThemeOfScene(const std::string& scene);
const char* ThemeName(int theme);

// The look of the world's running scene, from its name and blocks (the plain look when it has
// no blocks).
SceneLook MakeSceneLook(World& world);

}  // namespace glint
