#pragma once
// The double-reward rewarded ad: an earned reward pays the coins of a level or the experience of a
// match a second time.
#include "engine/scene/instances.h"
#include "game/ads/ad_placement.h"

namespace glint {

class RewardedAdDoubleCoins : public RewardedPlacement {
public:
    static void Bind(Binder<RewardedAdDoubleCoins>& b);
    static RewardedAdDoubleCoins* instance(const World& world) {
        return FindInstance<RewardedAdDoubleCoins>(world);
    }

    void OnCreate() override;

    // Shows the ad if one has loaded; otherwise starts a new load and shows nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;

    // DoubleReward on the screen of the live player's ModeIndex, once per shown ad.
    void HandleUserEarnedReward(const ads::RewardedAd& sender, const ads::Reward& reward) override;
    // Closing grants nothing: without the reward the level's pay stays single.
    void HandleRewardedAdClosed(const ads::RewardedAd& sender,
                                const ads::AdEventArgs& args) override;
};

}  // namespace glint
