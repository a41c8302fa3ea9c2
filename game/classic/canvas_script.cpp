#include "game/classic/canvas_script.h"

#include "engine/scene/world.h"
#include "engine/store/settings_store.h"
#include "game/classic/timer_controller_2m.h"
#include "game/menus/progress_record.h"
#include "game/player/audio_manager.h"
#include "game/player/player_controller.h"

namespace glint {

void CanvasScript::Bind(Binder<CanvasScript>& b) {
    b.operation("CollectCoin", &CanvasScript::CollectCoin);
    b.operation("PWRUPButtonON", &CanvasScript::PWRUPButtonON);
    b.operation("PWRUPButtonOFF", &CanvasScript::PWRUPButtonOFF);
}

void CanvasScript::OnCreate() {
    ClaimInstance(Instance, this);
    ClaimScreen(mode::kClassic, this);
    AudioManager::DestroyLiveInstance();
    if (PlayerController* player = PlayerController::instance.get())
        player->ModeIndex = mode::kClassic;
}

void CanvasScript::CollectCoin() {
    AddToStored(world().store(), keys::kCoins, 1);
    ++CollectedCoinsInLevel;
}

void CanvasScript::PWRUPButtonON() {}

void CanvasScript::PWRUPButtonOFF() {}

void CanvasScript::PowerUpButtons(bool shown) {
    if (shown)
        PWRUPButtonON();
    else
        PWRUPButtonOFF();
}

void CanvasScript::HaltClock(bool halted) {
    if (TimerController2M* t = TimerController2M::instance.get()) {
        if (halted)
            t->StopTimer();
        else
            t->ResumeTimer();
    }
}

}  // namespace glint
