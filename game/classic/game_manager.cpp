/*
 * Ends a classic level either way by calling the screen, the character, the timer and the guide in
 * a fixed order; each of these is looked up at the moment of the call and skipped when absent.
 * LevelNum is read from the scene name on the first frame, and LevelCompleted relies on it to
 * store the right progress.
 */
#include "game/classic/game_manager.h"

#include "engine/scene/world.h"
#include "game/classic/canvas_script.h"
#include "game/classic/dia_nav.h"
#include "game/classic/level_name.h"
#include "game/classic/timer_controller_2m.h"
#include "game/common/progress_record.h"
#include "game/player/player_controller.h"

namespace glint {

void GameManager::Bind(Binder<GameManager>& b) {
    b.operation("LevelCompleted", &GameManager::LevelCompleted);
    b.operation("TimeUp", &GameManager::TimeUp);
}

void GameManager::OnCreate() { ClaimInstance(this); }

void GameManager::OnFirstFrame() { LevelNum = LevelNumberOf(world().activeSceneName()); }

void GameManager::LevelCompleted() {
    if (CanvasScript* screen = CanvasScript::Instance(world())) screen->LevelCompleted();
    PlayerController* player = PlayerController::instance(world());
    if (player) player->StopMovement();
    if (TimerController2M* timer = TimerController2M::instance(world())) timer->StopTimer();
    SettingsStore& store = world().store();
    const int next = LevelNum + 1;
    // After level 12 a stored 12 becomes 13 and a stored 20 stays; past kLevelCount nothing is
    // written.
    if (store.GetInt(keys::kCurrentLevel) < next && next <= kLevelCount)
        store.SetInt(keys::kCurrentLevel, next);
    if (player) player->PlayWinningAnim();
}

void GameManager::TimeUp() {
    if (CanvasScript* screen = CanvasScript::Instance(world())) screen->TimeUsIp();
    if (DiaNav* nav = DiaNav::instance(world())) nav->StopAgent();
    if (PlayerController* player = PlayerController::instance(world())) {
        player->StopMovement();
        player->PlayLosingAnim();
    }
}

}  // namespace glint
