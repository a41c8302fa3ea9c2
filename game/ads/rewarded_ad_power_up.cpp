#include "game/ads/rewarded_ad_power_up.h"

namespace glint {

void RewardedAdPowerUp::Bind(Binder<RewardedAdPowerUp>& b) {
    b.operation("ShowVideoAd", &RewardedAdPowerUp::ShowVideoAd);
}

void RewardedAdPowerUp::OnCreate() { ClaimInstance(instance, this); }

void RewardedAdPowerUp::ShowVideoAd() {}

bool RewardedAdPowerUp::CanShowVideoAd() const { return false; }

}  // namespace glint
