#include "game/classic/canvas_script.h"

#include "engine/scene/world.h"
#include "engine/store/settings_store.h"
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
    AudioManager::DestroyLiveInstance();
    if (PlayerController* player = PlayerController::instance.get())
        player->ModeIndex = mode::kClassic;
}

void CanvasScript::CollectCoin() {
    SettingsStore& store = world().store();
    store.SetInt(keys::kCoins, store.GetInt(keys::kCoins) + 1);
    ++CollectedCoinsInLevel;
    calls.push_back("CollectCoin");
}

void CanvasScript::PWRUPButtonON() { calls.push_back("PWRUPButtonON"); }

void CanvasScript::PWRUPButtonOFF() { calls.push_back("PWRUPButtonOFF"); }

}  // namespace glint
