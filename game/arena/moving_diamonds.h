#pragma once
// The diamonds that move on their own.
//
// CatchDiamond (catch mode): walks the navigation mesh on its own agent from diamond location
// ("DiamondLocation") to diamond location, drawn like a deck (location_deck.h), and re-plans on
// touching any location, the one it headed for or not. It listens for locations only, so the
// thousands of them cost the trigger system nothing against each other or the characters'
// side of the pairs. The agent is a cheap path follower (no avoidance) set on the template.
//
// JumpyDiamond (jumpy mode): hops in random directions, cycle after cycle ("JumpyBehavior",
// on game time): four whole numbers drawn from -10 to 9, in the order rise x, fall x, rise z,
// fall z; a rise by (x, 8, z) over 4 s easing out; 2 s later a fall by (x2, -8, z2) over 3 s,
// linear, which ends the rise where it stands; 2.75 s later the next cycle, whose rise ends the
// fall. Touching a diamond remover ("DiamondsRemover") takes it away at once.
#include "engine/nav/nav_agent.h"
#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"
#include "game/arena/location_deck.h"

namespace glint {

class CatchDiamond : public Component {
public:
    static void Bind(Binder<CatchDiamond>& b);
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTriggerEnter(GameObject& other) override;

    // Draws the next location and sends the agent there (where it stands now).
    void ChangeDistination();
    // Halts where it stands, keeping its path.
    void StopDiamond();
    // Walks again, to a newly drawn location.
    void ResumeDiamond();

    LocationDeck Destinations;  // the locations not yet drawn in this round; not owned
    Handle<NavAgent> agent;     // on the same object

private:
    void RefreshDestinationList();
    void HeadFor(GameObject* touched);
};

class JumpyDiamond : public Component {
public:
    static constexpr float kRise = 8.0f, kRiseSeconds = 4.0f, kFallAfter = 2.0f;
    static constexpr float kFallSeconds = 3.0f, kNextAfter = 2.75f;
    static constexpr int kReach = 10;  // each step goes from -10 up to 9 along x and z

    static void Bind(Binder<JumpyDiamond>& b);
    void OnFirstFrame() override;
    // Takes the diamond away once it has come down below FallLimit.
    void OnFrame() override;
    void OnTriggerEnter(GameObject& other) override;

    // Starts a jump cycle unless jumping is stopped.
    void StartJumpBehavior();
    // No new cycle starts; the one under way runs to its end.
    void StopJumping();
    // Clears the stop and starts a cycle at once. A cycle still under way from before the stop
    // starts its own next cycle at its end too, so the two then run interleaved.
    void ResumeJumping();
    Routine JumpyBehavior();

    bool StopJumpingBehavior = false;
    // Scene data: a diamond that has come down below this height (off the arena, past the
    // removers) is taken away, so none falls for ever.
    float FallLimit = -2.0f;
};

}  // namespace glint
