#pragma once
// The diamond sources of the modes whose diamonds keep coming. Each spawner starts a repeating
// "SpawnDiamonds" on its first frame, the first diamond at once:
//   CatchDiamondsSpawner  every 0.1 s, a walking diamond (`MovingDiamond`) on a diamond location
//   JumpyDiamondsSpawner  every 0.2 s, a hopping diamond (`JumpingDiamond`) on a diamond location
//   RainDiamondsSpawner   every 0.15 s, a diamond (`Diamond`) at a random point of a rectangle
//                         centred on the world origin at the spawner's height, dropped 14.4 down
// The location spawners deal the scene's "DiamondLocation" objects like a deck (location_deck.h):
// the scene is searched on the first frame and whenever the deck runs out, never per diamond.
// The match flow halts and restarts them through their `Instance`; a restart makes a diamond at
// once and none for the time halted. The calls run on game time, so a pause holds them too.
#include <deque>

#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/template.h"
#include "game/arena/location_deck.h"

namespace glint {

class LocationDiamondSpawner : public Component {
public:
    void OnFirstFrame() override;
    // Creates one diamond on the next location drawn; nothing while the scene has none.
    void SpawnDiamonds();
    void StopSpawningTimer();
    void ResumeSpawningTimer();
    float period() const { return period_; }

    // The locations not yet drawn in this round; not owned.
    LocationDeck Destinations;

protected:
    explicit LocationDiamondSpawner(float period) : period_(period) {}
    virtual const TemplateRef& DiamondTemplate() const = 0;
    template <class T>
    static void BindSpawner(Binder<T>& b) {
        b.operation("SpawnDiamonds", &T::SpawnDiamonds);
        b.operation("StopSpawningTimer", &T::StopSpawningTimer);
        b.operation("ResumeSpawningTimer", &T::ResumeSpawningTimer);
    }

private:
    void RefreshDestinationList();
    float period_;
};

class CatchDiamondsSpawner : public LocationDiamondSpawner {
public:
    static constexpr float kPeriod = 0.1f;
    static inline Handle<CatchDiamondsSpawner> Instance;
    static void Bind(Binder<CatchDiamondsSpawner>& b) {
        b.field("MovingDiamond", &CatchDiamondsSpawner::MovingDiamond);
        BindSpawner(b);
    }
    CatchDiamondsSpawner() : LocationDiamondSpawner(kPeriod) {}
    void OnCreate() override { ClaimInstance(Instance, this); }

    TemplateRef MovingDiamond;

protected:
    const TemplateRef& DiamondTemplate() const override { return MovingDiamond; }
};

class JumpyDiamondsSpawner : public LocationDiamondSpawner {
public:
    static constexpr float kPeriod = 0.2f;
    static inline Handle<JumpyDiamondsSpawner> Instance;
    static void Bind(Binder<JumpyDiamondsSpawner>& b) {
        b.field("JumpingDiamond", &JumpyDiamondsSpawner::JumpingDiamond);
        BindSpawner(b);
    }
    JumpyDiamondsSpawner() : LocationDiamondSpawner(kPeriod) {}
    void OnCreate() override { ClaimInstance(Instance, this); }

    TemplateRef JumpingDiamond;

protected:
    const TemplateRef& DiamondTemplate() const override { return JumpingDiamond; }
};

class RainDiamondsSpawner : public Component {
public:
    static constexpr float kPeriod = 0.15f;
    static constexpr float kDrop = 14.4f;         // how far a diamond falls
    static constexpr float kDropSeconds = 0.75f;  // over this long, easing out
    static inline Handle<RainDiamondsSpawner> Instance;
    static void Bind(Binder<RainDiamondsSpawner>& b);

    void OnCreate() override;
    void OnFirstFrame() override;
    // Diamonds that landed where nobody can walk are taken away (see the .cpp).
    void OnFrame() override;
    void SpawnDiamonds();
    void StopSpawning();
    void ResumeSpawning();

    float Xlimits = 0.0f;  // half the rectangle's width along x
    float Zlimits = 0.0f;  // half its depth along z
    TemplateRef Diamond;

private:
    struct Falling {
        Handle<GameObject> diamond;
        double landsAt;  // game time
    };
    void TakeAwayIfOutOfReach(GameObject& diamond);
    std::deque<Falling> falling_;  // in the order they land
};

}  // namespace glint
