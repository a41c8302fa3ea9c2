#pragma once
// The classic level's diamonds: counted at creation, each pickup counted until the last one
// completes the level, and the MG auto-guide, which walks the character by its navigation
// agent to the first diamond still in the list (the order found at creation, not the nearest).
//
// In an arena scene the component removes itself on its first frame; its AgentWorking then
// reads false for the speed boost.
#include <vector>

#include "engine/nav/nav_agent.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/instances.h"
#include "game/player/level_rules.h"

namespace glint {

class DiaNav : public Component, public DiamondRules {
public:
    static void Bind(Binder<DiaNav>& b);
    static DiaNav* instance(const World& world) { return FindInstance<DiaNav>(world); }

    // How long the agent is left to run after a diamond touched in mid-jump.
    static constexpr float kAgentStopDelay = 0.75f;

    // Registers and lists the scene's diamonds in the order found.
    void OnCreate() override;
    // In an arena scene: removes itself. In a level: shows 0 of the total and the power-up
    // counts.
    void OnFirstFrame() override;

    // One diamond picked up; the last one completes the level.
    void CollectDiamond() override;
    // Takes the diamond out of the guide's list and ends an MG walk; outside a super jump the
    // power-up and steering buttons come back.
    void DiaListRemover(GameObject* CollidedDia) override;
    // The MG walk: the character stands, the agent walks it to the first listed diamond and
    // the buttons hide until a diamond is touched.
    void NavtoDia();
    // Holds the agent: at once, or 0.75 s later during a super jump.
    void StopAgent() override;
    bool GuideWalking() const override { return AgentWorking; }
    Routine DelayForAgent();

    std::vector<Handle<GameObject>> Diamonds;  // not yet picked up, in the order found
    int TotalDiamonds = 0;
    int CollectedDiamonds = 0;
    Handle<NavAgent> agent;  // the character's; taken from the character when the scene names none
    int DiaIndex = 0;        // list position of the diamond removed last
    bool AgentWorking = false;  // true while the MG auto-guide walks the character
};

}  // namespace glint
