#pragma once
// The seam between the world and the engine's modules: a module keeps its per-world state in a
// WorldSystem (made on first use by World::System<T>()) and takes part in the frame and in
// scene loads through these hooks. The world never includes a module; it only calls them.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/scene/template.h"

namespace glint {

class GameObject;

// The frame steps that modules fill, in frame order (World::Step writes the whole frame down).
enum class FrameStep {
    Tweens,    // moves and rotations in progress
    Agents,    // navigation agents
    Triggers,  // trigger volumes: enter events
};
inline constexpr int kFrameStepCount = 3;

// A scene about to replace the running one: its settings and its objects, staged (built and
// placed, with no callback run yet).
struct SceneSetup {
    const std::string& name;
    const SceneSettings& settings;
    const std::vector<GameObject*>& objects;
};

class WorldSystem {
public:
    virtual ~WorldSystem() = default;

    // Called at its frame step once registered with World::StepAt; dt is the scaled frame time.
    virtual void Step(FrameStep /*step*/, float /*dt*/) {}

    // A scene load, in order: PrepareScene for the new scene while the old one still runs
    // (make everything that can fail; false stops the load, the old scene goes on and every
    // system already prepared hears DiscardScene); then the old scene ends and SceneEnded
    // follows; then CommitScene switches to what was prepared, before any object of the new
    // scene is created. SceneEnded also follows the last scene's end with the world.
    virtual bool PrepareScene(const SceneSetup& /*scene*/, std::string& /*error*/) { return true; }
    virtual void DiscardScene() {}
    virtual void SceneEnded() {}
    virtual void CommitScene() {}
};

}  // namespace glint
