#include "game/arena/arena_modes.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/arena/arena_rivals.h"
#include "game/arena/diamond_spawners.h"
#include "game/arena/moving_diamonds.h"
#include "game/common/mode_index.h"

namespace glint {

namespace {

template <class Rival>
ArenaRival* RivalOn(GameObject& o) {
    return o.GetComponent<Rival>();
}

// The further stops and resumes of the modes whose diamonds keep coming: the step on every
// diamond of the mode (by its component) and on the mode's registered spawner.
template <class Diamond, void (Diamond::*step)()>
void EveryDiamond(World& world) {
    for (GameObject* o : world.FindAllWithTag("Diamond"))
        if (Diamond* d = o->GetComponent<Diamond>()) (d->*step)();
}

template <class Spawner, auto step>
void TheSpawner(World& world) {
    if (Spawner* s = Spawner::Instance(world)) (s->*step)();
}

const std::array<ArenaMode, 5> kModes = {{
    // Collect diamonds: a fixed set; the last diamond completes the match.
    {ModeRowOf(mode::kCollectDiamonds), &RivalOn<CollectDiamondsMode>, nullptr, nullptr, nullptr,
     nullptr},
    // One diamond: whoever takes it wins; no scores, no jump.
    {ModeRowOf(mode::kOneDiamond), &RivalOn<OneDiamondMode>, nullptr, nullptr, nullptr, nullptr},
    // Catch: moving diamonds keep coming; the match ends by time.
    {ModeRowOf(mode::kCatch), &RivalOn<CatchMode>,
     &EveryDiamond<CatchDiamond, &CatchDiamond::StopDiamond>,
     &TheSpawner<CatchDiamondsSpawner, &CatchDiamondsSpawner::StopSpawningTimer>,
     &EveryDiamond<CatchDiamond, &CatchDiamond::ResumeDiamond>,
     &TheSpawner<CatchDiamondsSpawner, &CatchDiamondsSpawner::ResumeSpawningTimer>},
    // Diamond rain: diamonds fall from the sky (those already falling are left to land); the
    // match ends by time.
    {ModeRowOf(mode::kDiamondRain), &RivalOn<RainDiamondsMode>, nullptr,
     &TheSpawner<RainDiamondsSpawner, &RainDiamondsSpawner::StopSpawning>, nullptr,
     &TheSpawner<RainDiamondsSpawner, &RainDiamondsSpawner::ResumeSpawning>},
    // Jumpy diamonds: diamonds keep appearing and hop about; the match ends by time.
    {ModeRowOf(mode::kJumpy), &RivalOn<JumpyMode>,
     &EveryDiamond<JumpyDiamond, &JumpyDiamond::StopJumping>,
     &TheSpawner<JumpyDiamondsSpawner, &JumpyDiamondsSpawner::StopSpawningTimer>,
     &EveryDiamond<JumpyDiamond, &JumpyDiamond::ResumeJumping>,
     &TheSpawner<JumpyDiamondsSpawner, &JumpyDiamondsSpawner::ResumeSpawningTimer>},
}};

}  // namespace

const ArenaMode& ArenaModeOf(int modeIndex) {
    for (const ArenaMode& m : kModes)
        if (m.modeIndex == modeIndex) return m;
    return kModes[0];
}

}  // namespace glint
