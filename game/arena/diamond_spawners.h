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
#include "engine/scene/instances.h"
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
    // The diamond to create: scene data, under the spawner's own field name ("MovingDiamond",
    // "JumpingDiamond").
    TemplateRef diamondTemplate;

protected:
    explicit LocationDiamondSpawner(float period) : period_(period) {}

private:
    void RefreshDestinationList();
    float period_;
};

// One spawner class: its period, its `Instance`, and the field name of its diamond.
template <class Self, int kPeriodMs>
class LocationDiamondSpawnerOf : public LocationDiamondSpawner {
public:
    static constexpr float kPeriod = static_cast<float>(kPeriodMs) / 1000.0f;
    static Self* Instance(const World& world) { return FindInstance<Self>(world); }
    static void Bind(Binder<Self>& b) {
        b.template field<TemplateRef>(Self::kTemplateField, &Self::diamondTemplate);
        b.operation("SpawnDiamonds", &Self::SpawnDiamonds);
        b.operation("StopSpawningTimer", &Self::StopSpawningTimer);
        b.operation("ResumeSpawningTimer", &Self::ResumeSpawningTimer);
    }
    LocationDiamondSpawnerOf() : LocationDiamondSpawner(kPeriod) {}
    void OnCreate() override { ClaimInstance(static_cast<Self*>(this)); }
};

class CatchDiamondsSpawner : public LocationDiamondSpawnerOf<CatchDiamondsSpawner, 100> {
public:
    static constexpr const char* kTemplateField = "MovingDiamond";
};

class JumpyDiamondsSpawner : public LocationDiamondSpawnerOf<JumpyDiamondsSpawner, 200> {
public:
    static constexpr const char* kTemplateField = "JumpingDiamond";
};

class RainDiamondsSpawner : public Component {
public:
    static constexpr float kPeriod = 0.15f;
    static constexpr float kDrop = 14.4f;         // how far a diamond falls
    static constexpr float kDropSeconds = 0.75f;  // over this long, easing out
    static RainDiamondsSpawner* Instance(const World& world) {
        return FindInstance<RainDiamondsSpawner>(world);
    }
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
