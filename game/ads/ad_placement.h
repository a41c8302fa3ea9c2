#pragma once
// What the six ad placements share. Each placement is a scene component that makes and loads its
// own ad on its first frame, in every scene that holds it; nothing survives a scene change, and
// an ad event that arrives after the placement's scene has ended reaches nobody.
//
// First frame: initialise the ad layer with the advertising app identifier, make the ad for the
// placement's ad-unit identifier (both from the ad settings file), subscribe the handlers in the
// listed order, load with a plain request. Every handler runs on the main loop between frames
// (the ad layer forwards the provider's events there).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/ads.h"
#include "engine/scene/component.h"
#include "engine/scene/instances.h"

namespace glint {

class PlayerController;
class PlayScreen;

// The player character if one is alive in the world's running scene (not one of an ended scene,
// not one being destroyed).
PlayerController* LivePlayer(const World& world);
// The screen of the live player's ModeIndex, or nullptr (no player, or no screen of that mode).
PlayScreen* ScreenOfLivePlayer(const World& world);
// The world's screen that implements the interface I (the menu screens a placement reports
// to), unless it is on its way out with its scene.
template <class I>
I* ScreenFor(const World& world) {
    I* screen = FindInstance<I>(world);
    const Component* c = dynamic_cast<const Component*>(screen);
    return c && !c->destroyPending() ? screen : nullptr;
}

// An interstitial placement: loaded once per scene, shown at most once, never reloaded.
class InterstitialPlacement : public Component {
public:
    void OnFirstFrame() override;

    // Handlers, subscribed in this order: loaded, failed to load, opening, closed, leaving the
    // application. Each does nothing unless the placement grants something.
    virtual void HandleOnAdLoaded(const ads::InterstitialAd& sender, const ads::AdEventArgs& args);
    virtual void HandleOnAdFailedToLoad(const ads::InterstitialAd& sender,
                                        const ads::AdFailedToLoadEventArgs& args);
    virtual void HandleOnAdOpened(const ads::InterstitialAd& sender, const ads::AdEventArgs& args);
    virtual void HandleOnAdClosed(const ads::InterstitialAd& sender, const ads::AdEventArgs& args);
    virtual void HandleOnAdLeavingApplication(const ads::InterstitialAd& sender,
                                              const ads::AdEventArgs& args);

protected:
    // At creation: the placement's ad-unit identifier from the ad settings.
    void ReadAdUnitId(std::string_view placement);
    // Whether the ad has loaded and was not shown yet in this scene.
    bool CanShow() const;
    // Shows the ad if CanShow(); otherwise nothing (no new load). Returns whether it showed.
    bool ShowIfLoaded();
    // True for the first close after a show, false for any other: a repeated or stray close
    // from the provider grants nothing.
    bool TakeClose();

private:
    std::unique_ptr<ads::InterstitialAd> interstitial;
    std::string interstitialAdId;
    bool shown_ = false;
    bool awaitingClose_ = false;
};

// A rewarded placement: shows a loaded ad, or starts a new load when none has loaded.
//
// The order of "earned" and "closed" is the provider's. A close that comes first waits a short
// while (kLateRewardSeconds, unscaled) for a late reward before its own action runs, so a
// scene reload started on close never throws away a reward still on its way.
class RewardedPlacement : public Component {
public:
    static constexpr double kLateRewardSeconds = 0.5;

    void OnFirstFrame() override;
    void OnFrame() override;

    // Handlers, subscribed in this order: loaded, failed to load, opening, failed to show,
    // user earned reward, closed. Each does nothing unless the placement grants something.
    virtual void HandleRewardedAdLoaded(const ads::RewardedAd& sender,
                                        const ads::AdEventArgs& args);
    virtual void HandleRewardedAdFailedToLoad(const ads::RewardedAd& sender,
                                              const ads::AdFailedToLoadEventArgs& args);
    virtual void HandleRewardedAdOpening(const ads::RewardedAd& sender,
                                         const ads::AdEventArgs& args);
    virtual void HandleRewardedAdFailedToShow(const ads::RewardedAd& sender,
                                              const ads::AdErrorEventArgs& args);
    virtual void HandleUserEarnedReward(const ads::RewardedAd& sender, const ads::Reward& reward);
    virtual void HandleRewardedAdClosed(const ads::RewardedAd& sender,
                                        const ads::AdEventArgs& args);

protected:
    void ReadAdUnitId(std::string_view placement);
    // Whether a loaded ad is ready and none of this placement's is showing.
    bool CanShow() const;
    // Shows the ad if it has loaded; otherwise builds a new plain request and loads again.
    // Returns whether it showed.
    bool ShowOrReload();
    // For the earned handler: runs `grant` once per shown ad, then a close action that was
    // waiting for it.
    void GrantOnce(const std::function<void()>& grant);
    // For the closed handler: runs `afterClose` now if the reward came already, else when it
    // comes or once kLateRewardSeconds have passed without it.
    void AfterLateReward(std::function<void()> afterClose);

private:
    void EndShow();
    std::unique_ptr<ads::RewardedAd> rewardedAd;
    std::string rewardedAdId;
    bool showing_ = false;  // from Show until the close action has run
    bool earned_ = false;
    std::function<void()> pendingClose_;
    double closeDeadline_ = 0.0;
};

}  // namespace glint
