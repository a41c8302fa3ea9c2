/*
 * Entry and clock calls shared by the arena screens; they reach the player character and the match
 * clock through their live instances, skipping either when absent.
 */
#include "game/arena/mode_screen_shell.h"

#include "game/arena/modes_time.h"
#include "game/player/audio_manager.h"
#include "game/player/player_controller.h"

namespace glint {

void EnterArenaScreen(int modeIndex) {
    AudioManager::DestroyLiveInstance();
    if (PlayerController* player = PlayerController::instance.get()) player->ModeIndex = modeIndex;
}

void HaltMatchClock(bool halted) {
    if (ModesTime* t = ModesTime::instance.get()) {
        if (halted)
            t->StopTimer();
        else
            t->ResumeTimer();
    }
}

}  // namespace glint
