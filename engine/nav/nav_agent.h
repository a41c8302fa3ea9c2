#pragma once
// A navigation agent on a scene object: walks the object along the navigation mesh to its
// destination, in game time, and holds it on walkable ground when something else moves it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world_system.h"

namespace glint {

class NavBridge;

class NavAgent : public Component, private PlacementWatcher {
public:
    static void Bind(Binder<NavAgent>& b);
    void OnCreate() override;
    void OnEnd() override;
    void OnShownChanged(bool shown) override;

    // Scene data sets these by the same names ("speed", "radius", ...). Once the agent exists
    // they read what is in force: the navigation system may hold a value within its limits
    // (a crowd agent's radius is capped), and reading tells that, not what was asked for.
    float Speed() const { return speed_; }
    float Acceleration() const { return acceleration_; }
    float StoppingDistance() const { return stoppingDistance_; }
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    bool Avoidance() const { return avoidance_; }  // off: cheap path following
    // How far above its point on the walkable ground the object stands (a floating pickup
    // that walks needs no child object to hold its model up).
    float BaseOffset() const { return baseOffset_; }
    void SetSpeed(float s);
    void SetAcceleration(float a);
    void SetStoppingDistance(float d);
    void SetRadius(float r);

    // The destination as the world position is now.
    void SetDestination(Vec3 destination);
    // Held: keeps its destination and path but does not move. Released: goes on.
    void SetStopped(bool stopped);
    bool isStopped() const { return stopped_; }
    // A disabled agent neither moves its object nor holds it on the surface; enabling it again
    // puts it back on the mesh where the object stands.
    void SetEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    bool hasDestination() const { return hasDestination_; }
    Vec3 destination() const { return destination_; }
    float RemainingDistance() const;
    NavAgentId id() const { return id_; }

private:
    friend class NavBridge;
    // Its object moved by other means than its agent: the bridge drags the agent along.
    void OnPlacementChanged(GameObject& object) override;
    // Reads back what the navigation system holds.
    void TakeParamsInForce();
    // Sets one parameter here and in the navigation system, then reads back what is in force.
    void SetParam(float NavAgent::*field, void (NavSystem::*set)(NavAgentId, float), float value);

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool avoidance_ = true;
    float baseOffset_ = 0.0f;
    Vec3 Lift() const { return {0.0f, baseOffset_, 0.0f}; }

    NavAgentId id_;
    bool stopped_ = false;
    bool enabled_ = true;
    bool hasDestination_ = false;
    Vec3 destination_{0.0f};
    Vec3 syncedPosition_{0.0f};     // where the agent last put its object (or found it)
    Vec3 facedVelocity_{0.0f};      // the walk the object was last turned to face (0: none)
    NavBridge* bridge_ = nullptr;   // its world's, from OnCreate to OnEnd
    size_t bridgeSlot_ = SIZE_MAX;  // its place in the bridge's list of agents
    bool dragged_ = false;          // in the bridge's list of agents moved by other means
};

// A world's navigation (NavBridge::Of(world), its system()): the navigation system it was made
// with (or a straight-line stand-in), the mesh of each scene, prepared before the old scene
// ends, and the agents kept in step with their objects at the frame's agent step.
class NavBridge : public WorldSystem {
public:
    explicit NavBridge(World& world);
    ~NavBridge() override;
    static NavBridge& Of(World& world);
    NavSystem& system() { return *nav_; }
    void Add(NavAgent& a);
    void Remove(NavAgent& a);
    // The agent's object was moved by other means (told by its placement watcher).
    void Dragged(NavAgent& a);
    // True while the bridge itself writes agents' placements back.
    bool writing() const { return writing_; }
    // Objects moved by other means drag their agents along (clamped to walkable ground, the
    // agents keeping their places), then the navigation system advances, then moved agents
    // write their objects' placement.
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
    // Every agent (removed by swapping the last into its place), those whose objects were
    // moved by other means since the last step, and the agents by their navigation ids.
    std::vector<NavAgent*> agents_;
    std::vector<NavAgent*> dragged_;
    std::vector<NavAgent*> byId_;
    std::vector<std::vector<Vec3>> debugPaths_;
    bool writing_ = false;
};

// A stand-in navigation system with no mesh: agents walk straight to their destinations and
// nothing constrains movement. Used until a mesh back end is given to the world.
std::unique_ptr<NavSystem> MakeStraightLineNav();

}  // namespace glint
