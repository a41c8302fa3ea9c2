#pragma once
// The skins screen's rewarded ad: an earned reward switches to the skin the screen asked for;
// closing the ad reloads the skins screen, after the reward when there is one.
#include "engine/scene/instances.h"
#include "game/ads/ad_placement.h"

namespace glint {

// What the placement tells the screen that asked for the ad (the skins screen), found as the
// scene's single instance of this interface.
class SkinAdScreen {
public:
    virtual ~SkinAdScreen() = default;
    virtual void RewardSkinSuccess() = 0;
    virtual void FailedRewardedSkin() = 0;
};

class RewardedAdUnlockSkin : public RewardedPlacement {
public:
    static void Bind(Binder<RewardedAdUnlockSkin>& b);
    static RewardedAdUnlockSkin* instance(const World& world) {
        return FindInstance<RewardedAdUnlockSkin>(world);
    }

    void OnCreate() override;

    // Shows the ad if one has loaded; otherwise starts a new load and shows nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;

    // RewardSkinSuccess of the live skins screen, once per shown ad.
    void HandleUserEarnedReward(const ads::RewardedAd& sender, const ads::Reward& reward) override;
    // FailedRewardedSkin of the live skins screen, after a reward that is still on its way.
    void HandleRewardedAdClosed(const ads::RewardedAd& sender,
                                const ads::AdEventArgs& args) override;
};

}  // namespace glint
