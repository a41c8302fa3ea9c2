#include "game/arena/arena_modes.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/arena/arena_rivals.h"
#include "game/arena/diamond_spawners.h"
#include "game/arena/moving_diamonds.h"
#include "game/common/mode_index.h"
#include "game/common/progress_record.h"

namespace glint {

namespace {

template <class Rival>
ArenaRival* RivalOn(GameObject& o) {
    return o.GetComponent<Rival>();
}

constexpr int ListPosition(ListedMode m) { return static_cast<int>(m); }
constexpr int kListCollect = ListPosition(ListedMode::CollectDiamonds);
constexpr int kListCatch = ListPosition(ListedMode::Catch);
constexpr int kListRain = ListPosition(ListedMode::DiamondRain);
constexpr int kListOne = ListPosition(ListedMode::OneDiamond);
constexpr int kListJumpy = ListPosition(ListedMode::Jumpy);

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

constexpr std::array<ArenaMode, 5> kModes = {{
    // Collect diamonds: a fixed set; the last diamond completes the match.
    {mode::kCollectDiamonds,
     kListCollect,
     true,
     true,
     50.0f,
     true,
     {"UpdateRanking", nullptr},
     &RivalOn<CollectDiamondsMode>,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     true,
     false},
    // One diamond: whoever takes it wins; no scores, no jump.
    {mode::kOneDiamond,
     kListOne,
     false,
     false,
     40.0f,
     true,
     {nullptr, nullptr},
     &RivalOn<OneDiamondMode>,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     false,
     true},
    // Catch: moving diamonds keep coming; the match ends by time.
    {mode::kCatch,
     kListCatch,
     true,
     true,
     50.0f,
     false,
     {"UpdateRanking", "UpdateRemainingDiamonds"},
     &RivalOn<CatchMode>,
     &EveryDiamond<CatchDiamond, &CatchDiamond::StopDiamond>,
     &TheSpawner<CatchDiamondsSpawner, &CatchDiamondsSpawner::StopSpawningTimer>,
     &EveryDiamond<CatchDiamond, &CatchDiamond::ResumeDiamond>,
     &TheSpawner<CatchDiamondsSpawner, &CatchDiamondsSpawner::ResumeSpawningTimer>,
     false,
     false},
    // Diamond rain: diamonds fall from the sky; the match ends by time.
    {mode::kDiamondRain,
     kListRain,
     true,
     true,
     50.0f,
     false,
     {"UpdateRanking", "UpdateDiamondsText"},
     &RivalOn<RainDiamondsMode>,
     nullptr,  // diamonds already falling are left to land
     &TheSpawner<RainDiamondsSpawner, &RainDiamondsSpawner::StopSpawning>,
     nullptr,
     &TheSpawner<RainDiamondsSpawner, &RainDiamondsSpawner::ResumeSpawning>,
     true,
     false},
    // Jumpy diamonds: diamonds keep appearing and hop about; the match ends by time.
    {mode::kJumpy,
     kListJumpy,
     true,
     true,
     40.0f,
     false,
     {"UpdateRanking", "UpdateDiamondsText"},
     &RivalOn<JumpyMode>,
     &EveryDiamond<JumpyDiamond, &JumpyDiamond::StopJumping>,
     &TheSpawner<JumpyDiamondsSpawner, &JumpyDiamondsSpawner::StopSpawningTimer>,
     &EveryDiamond<JumpyDiamond, &JumpyDiamond::ResumeJumping>,
     &TheSpawner<JumpyDiamondsSpawner, &JumpyDiamondsSpawner::ResumeSpawningTimer>,
     true,
     false},
}};

}  // namespace

const ArenaMode& ArenaModeOf(int modeIndex) {
    for (const ArenaMode& m : kModes)
        if (m.modeIndex == modeIndex) return m;
    return kModes[0];
}

}  // namespace glint
