#include "game/ads/rewarded_ad_double_coins.h"

namespace glint {

void RewardedAdDoubleCoins::Bind(Binder<RewardedAdDoubleCoins>& b) {
    b.operation("ShowVideoAd", &RewardedAdDoubleCoins::ShowVideoAd);
}

void RewardedAdDoubleCoins::OnCreate() { ClaimInstance(instance, this); }

void RewardedAdDoubleCoins::ShowVideoAd() {}

bool RewardedAdDoubleCoins::CanShowVideoAd() const { return false; }

}  // namespace glint
