#pragma once
// The dummy interstitial: when its ad closes, the next arena match gets the dummy. Asked on the
// chooser (no player character there) and on the arena screens.
#include "engine/scene/instances.h"
#include "game/ads/ad_placement.h"

namespace glint {

// What the placement tells the chooser when the dummy ad closes there (no player character in
// the scene), found as the scene's single instance of this interface.
class DummyAdScreen {
public:
    virtual ~DummyAdScreen() = default;
    virtual void DummyRewardSuccess() = 0;
};

class INTERDummy : public InterstitialPlacement {
public:
    static void Bind(Binder<INTERDummy>& b);
    static INTERDummy* instance(const World& world) { return FindInstance<INTERDummy>(world); }

    void OnCreate() override;

    // Shows the ad if it has loaded and was not shown yet in this scene; otherwise nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;

    // Grants the dummy: the chooser's DummyRewardSuccess when no player character is alive,
    // else DummyRewardSuccess on the screen of the player's ModeIndex.
    void HandleOnAdClosed(const ads::InterstitialAd& sender, const ads::AdEventArgs& args) override;
};

}  // namespace glint
