#pragma once
// The shop's rewarded ad: an earned reward grants the power-up the shop asked for; closing the ad
// reloads the shop, after the reward when there is one.
#include "engine/scene/instances.h"
#include "game/ads/ad_placement.h"

namespace glint {

// What the placement tells the screen that asked for the ad (the shop), found as the scene's
// single instance of this interface.
class PowerUpAdScreen {
public:
    virtual ~PowerUpAdScreen() = default;
    virtual void RewardPWRUPSuccess() = 0;
    virtual void FailedRewardedPWRUP() = 0;
};

class RewardedAdPowerUp : public RewardedPlacement {
public:
    static void Bind(Binder<RewardedAdPowerUp>& b);
    static RewardedAdPowerUp* instance(const World& world) {
        return FindInstance<RewardedAdPowerUp>(world);
    }

    void OnCreate() override;

    // Shows the ad if one has loaded; otherwise starts a new load and shows nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;

    // RewardPWRUPSuccess of the live shop, once per shown ad.
    void HandleUserEarnedReward(const ads::RewardedAd& sender, const ads::Reward& reward) override;
    // FailedRewardedPWRUP of the live shop, after a reward that is still on its way.
    void HandleRewardedAdClosed(const ads::RewardedAd& sender,
                                const ads::AdEventArgs& args) override;
};

}  // namespace glint
