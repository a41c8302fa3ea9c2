#include "game/menus/skins_script.h"

namespace glint {

void SkinsScript::Bind(Binder<SkinsScript>& b) {
    b.operation("RewardSkinSuccess", &SkinsScript::RewardSkinSuccess);
    b.operation("FailedRewardedSkin", &SkinsScript::FailedRewardedSkin);
}

void SkinsScript::OnCreate() { ClaimInstance(Instance, this); }

void SkinsScript::RewardSkinSuccess() {}

void SkinsScript::FailedRewardedSkin() {}

}  // namespace glint
