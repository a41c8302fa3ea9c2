// The navigation module's part in a world: its navigation system and the mesh of each scene.
#include <nlohmann/json.hpp>
#include <set>

#include "engine/nav/nav_agent.h"
#include "engine/scene/scene_box.h"
#include "engine/scene/world.h"

namespace glint {

NavBridge& NavBridge::Of(World& world) { return world.System<NavBridge>(); }

NavBridge::NavBridge(World& world)
    : world_(world),
      owned_(world.services().nav ? nullptr : MakeStraightLineNav()),
      nav_(world.services().nav ? world.services().nav : owned_.get()) {
    world.StepAt(FrameStep::Agents, *this);
}

NavBridge::~NavBridge() = default;

namespace {
// The scene file's "navigation" block: every setting a positive number.
bool ReadNavSettings(const nlohmann::json& j, NavBuildSettings& s, std::string& problem) {
    static const std::set<std::string> keys = {"cellSize",    "cellHeight",    "agentHeight",
                                               "agentRadius", "agentMaxClimb", "agentMaxSlope"};
    if (!j.is_object()) {
        problem = "\"navigation\" must be an object or false";
        return false;
    }
    for (auto& [k, v] : j.items()) {
        if (!keys.count(k)) {
            problem = "unknown setting '" + k + "'";
            return false;
        }
        // Written as "not greater than zero" so that a NaN would be refused too; values above 1e6
        // also fail, with the same message.
        if (!v.is_number() || !(v.get<double>() > 0.0) || v.get<double>() > 1e6) {
            problem = "'" + k + "' must be a positive number";
            return false;
        }
    }
    // A setting missing from the block keeps its default: a block with only cellSize 0.2 leaves
    // cellHeight at 0.2 and agentRadius at 0.4.
    auto num = [&](const char* k, float& out) {
        if (j.contains(k)) out = j[k].get<float>();
    };
    num("cellSize", s.cellSize);
    num("cellHeight", s.cellHeight);
    num("agentHeight", s.agentHeight);
    num("agentRadius", s.agentRadius);
    num("agentMaxClimb", s.agentMaxClimb);
    num("agentMaxSlope", s.agentMaxSlope);
    return true;
}
}  // namespace

// Bad settings fail before the navigation system is called, so nothing is staged then.
bool NavBridge::PrepareScene(const SceneSetup& scene, std::string& error) {
    static const nlohmann::json kAbsent;  // null: the defaults
    const nlohmann::json& navigation =
        scene.settings.navigation ? *scene.settings.navigation : kAbsent;
    NavBuildSettings settings;
    std::vector<NavBox> boxes;
    // Only a literal false turns navigation off; true falls through to ReadNavSettings, which
    // refuses it as not an object.
    const bool off = navigation.is_boolean() && !navigation.get<bool>();
    std::string problem;
    if (!off && !navigation.is_null() && !ReadNavSettings(navigation, settings, problem)) {
        error = "scene '" + scene.name + "': navigation: " + problem;
        return false;
    }
    bool anyWalkable = false;
    if (!off)
        for (GameObject* o : scene.objects)
            for (SceneBox* b : o->GetComponents<SceneBox>()) {
                NavBox box;
                box.center = o->transform().position();
                // A mirrored object has a negative scale, but extents must be positive: size (1,
                // 2, 1) under scale (-2, 1, 3) becomes (2, 2, 3).
                box.size = b->BoxSize() * glm::abs(o->transform().localScale());
                box.rotation = o->transform().rotation();
                box.walkable = b->BoxWalkable();
                anyWalkable = anyWalkable || box.walkable;
                boxes.push_back(box);
            }
    // An empty list is how PrepareBuild is told to stage "no mesh", so obstacles without any
    // ground are dropped as well.
    if (!anyWalkable) boxes.clear();  // menus and screens: nothing to walk on, no mesh
    // The system's message names the scene and the step already.
    return nav_->PrepareBuild(scene.name, boxes, settings, error);
}

// The mesh staged by PrepareScene comes into use here, while DiscardScene drops it and leaves the
// running scene's mesh alone.
void NavBridge::CommitScene() { nav_->CommitBuild(); }
void NavBridge::DiscardScene() { nav_->DiscardBuild(); }

}  // namespace glint
