#pragma once
// The rivals of the arena modes (and the dummy, which plays by the same rules): a character
// that walks the arena on the navigation mesh from one destination object ("Destination") to
// the next, drawn at random without repetition, and collects every diamond it touches on the
// way, crediting it to its CharacterIndex on the screen of its mode. It does not hunt diamonds.
//
// One class per mode, each crediting the screen of its own mode; the behaviour is written once,
// in ArenaRival.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"
#include "game/common/mode_index.h"

namespace glint {

class ArenaRival : public Component {
public:
    void OnCreate() override;
    void OnFirstFrame() override;
    // A destination touched (any, not only the one it heads for) draws the next; a diamond
    // touched is scored and removed while the rival walks on.
    void OnTriggerEnter(GameObject& other) override;

    // Draws the next destination and sends the agent there (its position as it is now).
    void ChangeDistination();
    // Halts the character where it stands; it keeps its destination and path.
    void StopEnemy();
    // Walks again, to a newly drawn destination.
    void ResumeEnemy();

    // The destinations not yet drawn in this cycle; refilled from the scene when it runs empty,
    // so the first draw of a cycle may repeat the last of the one before.
    std::vector<Handle<GameObject>> Destinations;
    Handle<NavAgent> agent;  // scene data; the character's own agent when not given
    int CharacterIndex = 0;  // the score its pickups raise
    Handle<Animator> Anim;   // looked up on the first frame

    int modeIndex() const { return modeIndex_; }

protected:
    explicit ArenaRival(int modeIndex) : modeIndex_(modeIndex) {}
    template <class T>
    static void BindRival(Binder<T>& b) {
        // The fields belong to this base: naming their type lets them bind on T.
        b.template field<Handle<NavAgent>>("agent", &T::agent);
        b.template field<int>("CharacterIndex", &T::CharacterIndex);
        b.operation("ChangeDistination", &T::ChangeDistination);
        b.operation("StopEnemy", &T::StopEnemy);
        b.operation("ResumeEnemy", &T::ResumeEnemy);
        b.triggerTags({"Destination", "Diamond"});
    }

private:
    void RefreshDestinationList();
    void HeadOnFrom(const GameObject* touched);
    int modeIndex_;
};

template <class Self, int kModeIndex>
class ArenaRivalOf : public ArenaRival {
public:
    ArenaRivalOf() : ArenaRival(kModeIndex) {}
    static void Bind(Binder<Self>& b) { BindRival(b); }
};

class CollectDiamondsMode : public ArenaRivalOf<CollectDiamondsMode, mode::kCollectDiamonds> {};
class OneDiamondMode : public ArenaRivalOf<OneDiamondMode, mode::kOneDiamond> {};
class CatchMode : public ArenaRivalOf<CatchMode, mode::kCatch> {};
class RainDiamondsMode : public ArenaRivalOf<RainDiamondsMode, mode::kDiamondRain> {};
class JumpyMode : public ArenaRivalOf<JumpyMode, mode::kJumpy> {};

}  // namespace glint
