/*
 * Connects the shared rewarded flow to DoubleReward on the live player's screen; the base class
 * decides when the grant may run, and the close adds no action of its own.
 */
#include "game/ads/rewarded_ad_double_coins.h"

#include "game/player/play_screen.h"

namespace glint {

void RewardedAdDoubleCoins::Bind(Binder<RewardedAdDoubleCoins>& b) {
    b.operation("ShowVideoAd", &RewardedAdDoubleCoins::ShowVideoAd);
}

void RewardedAdDoubleCoins::OnCreate() {
    ClaimInstance(this);
    ReadAdUnitId("RewardedAdDoubleCoins");
}

void RewardedAdDoubleCoins::ShowVideoAd() { ShowOrReload(); }

bool RewardedAdDoubleCoins::CanShowVideoAd() const { return CanShow(); }

void RewardedAdDoubleCoins::HandleUserEarnedReward(const ads::RewardedAd&, const ads::Reward&) {
    GrantOnce([this] {
        if (PlayScreen* screen = ScreenOfLivePlayer(world())) screen->DoubleReward();
    });
}

void RewardedAdDoubleCoins::HandleRewardedAdClosed(const ads::RewardedAd&,
                                                   const ads::AdEventArgs&) {
    // The empty action still matters: it keeps the show open for a late reward, then lets the base
    // class end it.
    AfterLateReward({});
}

}  // namespace glint
