#pragma once
// Refuses, when it loads, a classic level that could never be won: a scene with the level's
// rules (a GameManager) and no diamond to collect would read "0 / 0" and never complete. The
// load stops with a message and the running scene goes on.
#include <string>

#include "engine/scene/world_system.h"

namespace glint {

class World;

class ClassicLevelCheck final : public WorldSystem {
public:
    explicit ClassicLevelCheck(World&) {}
    bool PrepareScene(const SceneSetup& scene, std::string& error) override;
};

}  // namespace glint
