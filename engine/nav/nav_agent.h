#pragma once
// A navigation agent on a scene object: walks the object along the navigation mesh to its
// destination, in game time, and holds it on walkable ground when something else moves it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/component.h"
#include "engine/scene/world_system.h"

namespace glint {

class NavAgent : public Component {
public:
    static void Bind(Binder<NavAgent>& b);
    void OnCreate() override;
    void OnEnd() override;
    void OnShownChanged(bool shown) override;

    // Scene data.
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool avoidance = true;  // off: cheap path following without avoiding other agents

    // The destination as the world position is now.
    void SetDestination(Vec3 destination);
    // Held: keeps its destination and path but does not move. Released: goes on.
    void SetStopped(bool stopped);
    bool isStopped() const { return stopped_; }
    // A disabled agent neither moves its object nor holds it on the surface; enabling it again
    // puts it back on the mesh where the object stands.
    void SetEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void SetRadius(float r);
    float Radius() const { return radius; }
    void SetSpeed(float s);
    bool hasDestination() const { return hasDestination_; }
    Vec3 destination() const { return destination_; }
    float RemainingDistance() const;
    NavAgentId id() const { return id_; }

private:
    friend class NavBridge;
    NavAgentId id_ = -1;
    bool stopped_ = false;
    bool enabled_ = true;
    bool hasDestination_ = false;
    Vec3 destination_{0.0f};
    uint32_t syncedVersion_ = 0;  // placement version after the agent last wrote it
    Vec3 syncedPosition_{0.0f};
};

// A world's navigation (World::navBridge(), World::nav()): the navigation system it was made
// with (or a straight-line stand-in), the mesh of each scene, prepared before the old scene
// ends, and the agents kept in step with their objects at the frame's agent step.
class NavBridge : public WorldSystem {
public:
    explicit NavBridge(World& world);
    ~NavBridge() override;
    NavSystem& system() { return *nav_; }
    void Add(NavAgent& a);
    void Remove(NavAgent& a);
    // Objects moved by other means drag their agents along (clamped to walkable ground), then
    // the navigation system advances, then moved agents write their objects' placement.
    void Update(float dt);
    size_t AgentCount() const { return agents_.size(); }

    void Step(FrameStep, float dt) override { Update(dt); }
    // The new scene's mesh from the blocks among its objects (none walkable, or the scene's
    // "navigation": false: no mesh, no error), with the settings of its "navigation" block,
    // while the running scene keeps its own mesh.
    bool PrepareScene(const SceneSetup& scene, std::string& error) override;
    void CommitScene() override;
    void DiscardScene() override;

private:
    World& world_;
    std::unique_ptr<NavSystem> owned_;
    NavSystem* nav_;
    std::vector<Handle<NavAgent>> agents_;
    std::vector<NavAgent*> byId_;
};

// A stand-in navigation system with no mesh: agents walk straight to their destinations and
// nothing constrains movement. Used until a mesh back end is given to the world.
std::unique_ptr<NavSystem> MakeStraightLineNav();

}  // namespace glint
