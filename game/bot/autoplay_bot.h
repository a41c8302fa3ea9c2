#pragma once
// The autoplay bot: plays with the four steering buttons only, pressing and releasing them
// through the input router as a finger or a key would. It reads the world as a player sees it
// (where the diamonds are, where the character stands and faces), plans over the navigation
// mesh, turns toward the next corner of its route and walks. It never moves the character by
// any other path and uses no power-ups.
//
// In a classic level (ModeIndex 0) it plans one order through all the diamonds at the start,
// a bounded piece of the plan in each frame (about 2 ms of work, counted rather than timed,
// so a run plays the same on any machine), standing still until the plan is ready (a level of
// 61 diamonds: 10 frames); a level of more than RoutePlanner::kMostTargets diamonds is walked
// nearest diamond first instead. In an arena match (1 to 5) it heads for the nearest diamond,
// chosen again four times a second as diamonds move, appear and are taken by rivals. With the
// steering buttons off the screen (pause, an end panel, the MG walk) it lets go of everything
// and waits.
//
// It lives on an object of its own that survives scene loads, so one bot plays level after
// level; `glint --autoplay` starts it.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace glint {

class PlayerController;
class RoutePlanner;

class AutoplayBot : public Component {
public:
    // The planning work a frame may do (RoutePlanner's units, about nanoseconds).
    static constexpr long kPlanBudgetPerFrame = 2'000'000;

    AutoplayBot();
    ~AutoplayBot() override;
    static void Bind(Binder<AutoplayBot>& b);
    void OnFrame() override;
    void OnEnd() override;

    // The steering buttons it presses, by their objects' names.
    enum Key { kForward, kLeft, kRight, kKeyCount };
    bool Holding(Key k) const { return held_[static_cast<size_t>(k)]; }

private:
    void Reset();
    void Plan(PlayerController& player);
    bool Planning();
    GameObject* ChooseTarget(PlayerController& player);
    GameObject* Nearest(PlayerController& player);
    void Steer(PlayerController& player, GameObject& target);
    void Press(Key k, bool down);
    void ReleaseAll();

    Handle<PlayerController> player_;  // the character of the scene planned for
    bool classic_ = true;
    std::unique_ptr<RoutePlanner> planner_;       // classic: the plan while it is being made
    std::vector<Handle<GameObject>> planned_;     // classic: the diamonds it is made for
    bool nearestFirst_ = false;                   // classic: too many diamonds to plan for
    std::vector<Handle<GameObject>> order_;       // classic: the diamonds in walking order
    std::vector<Handle<GameObject>> passedOver_;  // nearest first: targets it got stuck on
    Handle<GameObject> target_;
    double nextChoice_ = 0.0;  // arena: when to look for the nearest diamond again
    std::vector<Vec3> route_;  // corners to the target, from where the character stood
    double nextRoute_ = 0.0;   // when to plan the route again
    Vec3 progressAt_{0.0f};    // where the character stood when it last made headway
    double progressTime_ = 0.0;
    int stuck_ = 0;  // re-plans in a row without headway
    std::array<bool, kKeyCount> held_{};
};

// Starts the bot in `world`: an object "Autoplay" with an AutoplayBot, kept across loads.
AutoplayBot& StartAutoplay(World& world);

}  // namespace glint
