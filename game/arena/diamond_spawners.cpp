#include "game/arena/diamond_spawners.h"

#include <cmath>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"

namespace glint {

namespace {
constexpr const char* kDiamondLocation = "DiamondLocation";
}  // namespace

// ---- Spawners on the diamond locations -----------------------------------------------------

void LocationDiamondSpawner::OnFirstFrame() {
    RefreshDestinationList();
    InvokeRepeating(&LocationDiamondSpawner::SpawnDiamonds, 0.0f, period_);
}

void LocationDiamondSpawner::RefreshDestinationList() {
    RefillDeck(world(), Destinations, kDiamondLocation);
}

// A scene without diamond locations gets no diamonds: the deck stays empty, and the one
// search a call makes for it costs no more than the call itself.
void LocationDiamondSpawner::SpawnDiamonds() {
    if (GameObject* at = DrawFromDeck(world(), Destinations, kDiamondLocation))
        world().Instantiate(diamondTemplate, at->transform().position());
}

void LocationDiamondSpawner::StopSpawningTimer() {
    CancelInvoke(&LocationDiamondSpawner::SpawnDiamonds);
}

// As on the first frame: a diamond at once, then one a period. Restarting a running spawner
// restarts its period rather than running two.
void LocationDiamondSpawner::ResumeSpawningTimer() {
    CancelInvoke(&LocationDiamondSpawner::SpawnDiamonds);
    InvokeRepeating(&LocationDiamondSpawner::SpawnDiamonds, 0.0f, period_);
}

// ---- The rain ------------------------------------------------------------------------------

void RainDiamondsSpawner::Bind(Binder<RainDiamondsSpawner>& b) {
    b.field("Xlimits", &RainDiamondsSpawner::Xlimits);
    b.field("Zlimits", &RainDiamondsSpawner::Zlimits);
    b.field("Diamond", &RainDiamondsSpawner::Diamond);
    b.operation("SpawnDiamonds", &RainDiamondsSpawner::SpawnDiamonds);
    b.operation("StopSpawning", &RainDiamondsSpawner::StopSpawning);
    b.operation("ResumeSpawning", &RainDiamondsSpawner::ResumeSpawning);
}

void RainDiamondsSpawner::OnCreate() { ClaimInstance(this); }

void RainDiamondsSpawner::OnFirstFrame() {
    InvokeRepeating(&RainDiamondsSpawner::SpawnDiamonds, 0.0f, kPeriod);
}

// The rectangle is centred on the world origin, not on the spawner; only its height is the
// spawner's. x is drawn before z.
void RainDiamondsSpawner::SpawnDiamonds() {
    const float x = world().random().Range(-Xlimits, Xlimits);
    const float z = world().random().Range(-Zlimits, Zlimits);
    GameObject* d = world().Instantiate(Diamond, {x, transform().position().y, z});
    if (!d) return;
    TweenSystem::Of(world()).MoveBy(*d, {0.0f, -kDrop, 0.0f}, kDropSeconds, Ease::OutExpo);
    falling_.push_back({d, world().time() + kDropSeconds});
}

void RainDiamondsSpawner::StopSpawning() { CancelInvoke(&RainDiamondsSpawner::SpawnDiamonds); }

void RainDiamondsSpawner::ResumeSpawning() {
    CancelInvoke(&RainDiamondsSpawner::SpawnDiamonds);
    InvokeRepeating(&RainDiamondsSpawner::SpawnDiamonds, 0.0f, kPeriod);
}

// Rain diamonds stay where they land until someone takes them, so the rain must not pile up
// diamonds that nobody can take: one that lands with no walkable ground beneath it (inside a
// wall or an obstacle, outside the arena) or buried under the top of a platform goes at once.
void RainDiamondsSpawner::OnFrame() {
    while (!falling_.empty() && falling_.front().landsAt <= world().time()) {
        if (GameObject* d = falling_.front().diamond.get()) TakeAwayIfOutOfReach(*d);
        falling_.pop_front();
    }
}

void RainDiamondsSpawner::TakeAwayIfOutOfReach(GameObject& diamond) {
    NavSystem& nav = NavBridge::Of(world()).system();
    if (diamond.destroyPending() || !nav.HasMesh()) return;
    const Vec3 p = diamond.transform().position();
    const Vec3 ground = nav.SnapToSurface(p);
    constexpr float kBeside = 0.5f;  // farther than this from any walkable ground: none under it
    constexpr float kBuried = 0.2f;  // ground closer below its centre than this: inside a slab
    const bool noGround = std::hypot(ground.x - p.x, ground.z - p.z) > kBeside;
    if (noGround || ground.y > p.y - kBuried) world().Destroy(&diamond);
}

}  // namespace glint
