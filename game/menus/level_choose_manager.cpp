#include "game/menus/level_choose_manager.h"

namespace glint {

void LevelChooseManager::Bind(Binder<LevelChooseManager>& b) {
    b.operation("DummyRewardSuccess", &LevelChooseManager::DummyRewardSuccess);
}

void LevelChooseManager::OnCreate() { ClaimInstance(instance, this); }

void LevelChooseManager::DummyRewardSuccess() {}

}  // namespace glint
