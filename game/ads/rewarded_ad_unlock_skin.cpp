#include "game/ads/rewarded_ad_unlock_skin.h"

namespace glint {

void RewardedAdUnlockSkin::Bind(Binder<RewardedAdUnlockSkin>& b) {
    b.operation("ShowVideoAd", &RewardedAdUnlockSkin::ShowVideoAd);
}

void RewardedAdUnlockSkin::OnCreate() { ClaimInstance(instance, this); }

void RewardedAdUnlockSkin::ShowVideoAd() {}

bool RewardedAdUnlockSkin::CanShowVideoAd() const { return false; }

}  // namespace glint
