/*
 * Turns the two rewarded-ad events into calls on the shop: the reward grants, the close reports
 * back, and the base class keeps them in that order.
 */
#include "game/ads/rewarded_ad_power_up.h"

#include "engine/scene/game_object.h"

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
        if (PowerUpAdScreen* shop = ScreenFor<PowerUpAdScreen>(world())) shop->RewardPWRUPSuccess();
    });
}

void RewardedAdPowerUp::HandleRewardedAdClosed(const ads::RewardedAd&, const ads::AdEventArgs&) {
    // Runs after a granted reward as well as without one, so the shop must not read this call as
    // proof that nothing was earned.
    AfterLateReward([this] {
        if (PowerUpAdScreen* shop = ScreenFor<PowerUpAdScreen>(world()))
            shop->FailedRewardedPWRUP();
    });
}

}  // namespace glint
