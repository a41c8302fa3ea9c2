#pragma once
// The add-time interstitial: when its ad closes, the screen of the current kind of play grants the
// extra time.
//
// The screen hides its extra-time offer before it asks, so the offer always ends: with the extra
// time when the ad closes, and with RewardTimeFailed (as if the offer's wait had run out) when no
// ad could be shown or the ad never reported closing within kCloseWaitSeconds.
#include "game/ads/ad_placement.h"

namespace glint {

class INTERAddTime : public InterstitialPlacement {
public:
    static void Bind(Binder<INTERAddTime>& b);
    static inline Handle<INTERAddTime> instance;

    // How long (unscaled seconds) an ad that started may take to report closing.
    static constexpr double kCloseWaitSeconds = 60.0;

    void OnCreate() override;
    void OnFrame() override;

    // Shows the ad if it has loaded and was not shown yet in this scene; otherwise nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;

    // Grants the extra time: RewardTime on the screen of the live player's ModeIndex.
    void HandleOnAdClosed(const ads::InterstitialAd& sender, const ads::AdEventArgs& args) override;

private:
    // Ends the screen's offer, with the extra time or without, once per ask.
    void EndOffer(bool granted);
    bool waiting_ = false;
    double waitingSince_ = 0.0;
};

}  // namespace glint
