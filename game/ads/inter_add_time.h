#pragma once
// The add-time interstitial: when its ad closes, the screen of the current kind of play grants the
// extra time.
//
// The screen hides its extra-time offer before it asks, so the offer always ends: with the extra
// time when the ad closes, and with RewardTimeFailed (as if the offer's wait had run out) when no
// ad could be shown, or when the game has been back in the foreground for kCloseWaitSeconds
// without the ad reporting its close. Time behind a full-screen ad does not count, so however
// long an ad plays, only a close that went missing ends the offer.
#include "engine/scene/instances.h"
#include "game/ads/ad_placement.h"

namespace glint {

class INTERAddTime : public InterstitialPlacement {
public:
    static void Bind(Binder<INTERAddTime>& b);
    static INTERAddTime* instance(const World& world) { return FindInstance<INTERAddTime>(world); }

    // How long (unscaled seconds in the foreground) an ad that was asked for may take to report
    // closing.
    static constexpr double kCloseWaitSeconds = 10.0;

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
    double waitedSeconds_ = 0.0;  // in the foreground, since the ask
};

}  // namespace glint
