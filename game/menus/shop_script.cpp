#include "game/menus/shop_script.h"

namespace glint {

void ShopScript::Bind(Binder<ShopScript>& b) {
    b.operation("RewardPWRUPSuccess", &ShopScript::RewardPWRUPSuccess);
    b.operation("FailedRewardedPWRUP", &ShopScript::FailedRewardedPWRUP);
}

void ShopScript::OnCreate() { ClaimInstance(Instance, this); }

void ShopScript::RewardPWRUPSuccess() {}

void ShopScript::FailedRewardedPWRUP() {}

}  // namespace glint
