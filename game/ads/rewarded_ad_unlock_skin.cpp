/*
 * Passes the shared rewarded flow's results to the skins screen, which it looks up anew for each
 * call instead of keeping a pointer.
 */
#include "game/ads/rewarded_ad_unlock_skin.h"

#include "engine/scene/game_object.h"

namespace glint {

void RewardedAdUnlockSkin::Bind(Binder<RewardedAdUnlockSkin>& b) {
    b.operation("ShowVideoAd", &RewardedAdUnlockSkin::ShowVideoAd);
}

void RewardedAdUnlockSkin::OnCreate() {
    ClaimInstance(this);
    ReadAdUnitId("RewardedAdUnlockSkin");
}

void RewardedAdUnlockSkin::ShowVideoAd() { ShowOrReload(); }

bool RewardedAdUnlockSkin::CanShowVideoAd() const { return CanShow(); }

void RewardedAdUnlockSkin::HandleUserEarnedReward(const ads::RewardedAd&, const ads::Reward&) {
    GrantOnce([this] {
        if (SkinAdScreen* skins = ScreenFor<SkinAdScreen>(world())) skins->RewardSkinSuccess();
    });
}

void RewardedAdUnlockSkin::HandleRewardedAdClosed(const ads::RewardedAd&, const ads::AdEventArgs&) {
    // May run up to about half a second after the close, so the screen is looked up inside the
    // lambda; if it has gone by then, nothing is called.
    AfterLateReward([this] {
        if (SkinAdScreen* skins = ScreenFor<SkinAdScreen>(world())) skins->FailedRewardedSkin();
    });
}

}  // namespace glint
