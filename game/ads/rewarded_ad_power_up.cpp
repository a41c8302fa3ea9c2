#include "game/ads/rewarded_ad_power_up.h"

#include "game/menus/shop_script.h"

namespace glint {

void RewardedAdPowerUp::Bind(Binder<RewardedAdPowerUp>& b) {
    b.operation("ShowVideoAd", &RewardedAdPowerUp::ShowVideoAd);
}

void RewardedAdPowerUp::OnCreate() {
    ClaimInstance(this);
    ReadAdUnitId("RewardedAdPowerUp");
}

void RewardedAdPowerUp::ShowVideoAd() { ShowOrReload(); }

bool RewardedAdPowerUp::CanShowVideoAd() const { return CanShow(); }

void RewardedAdPowerUp::HandleUserEarnedReward(const ads::RewardedAd&, const ads::Reward&) {
    GrantOnce([this] {
        if (ShopScript* shop = Alive(ShopScript::Instance(world()))) shop->RewardPWRUPSuccess();
    });
}

void RewardedAdPowerUp::HandleRewardedAdClosed(const ads::RewardedAd&, const ads::AdEventArgs&) {
    AfterLateReward([this] {
        if (ShopScript* shop = Alive(ShopScript::Instance(world()))) shop->FailedRewardedPWRUP();
    });
}

}  // namespace glint
