/*
 * Runs the shared life cycle of both ad kinds: a derived placement reads its ad-unit identifier at
 * creation, the first frame builds the ad, wires its events to the virtual handlers and loads it,
 * and later show requests go through the flags kept here. An interstitial pairs its single show
 * with a single close. A rewarded placement keeps showing_, earned_ and pendingClose_ as a small
 * state machine, so reward and close may come in either order and the close action still runs
 * after the grant. The lookups at the top find the live player and its screen.
 */
#include "game/ads/ad_placement.h"

#include "engine/ads/ad_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/player/play_screen.h"
#include "game/player/player_controller.h"

namespace glint {

// Checks the component and its game object separately, because either can be marked for
// destruction while the other is not.
PlayerController* LivePlayer(const World& world) {
    PlayerController* player = PlayerController::instance(world);
    return player && !player->destroyPending() && !player->gameObject().destroyPending() ? player
                                                                                         : nullptr;
}

PlayScreen* ScreenOfLivePlayer(const World& world) {
    PlayerController* player = LivePlayer(world);
    return player ? ScreenForMode(world, player->ModeIndex) : nullptr;
}

namespace {

// The layer's first-frame steps shared by both kinds: initialise, then make the ad.
template <class Ad>
std::unique_ptr<Ad> MakeAd(World& world, const std::string& adUnitId) {
    ads::Initialize(world, ads::Settings(world).appId);
    return std::make_unique<Ad>(world, adUnitId);
}

ads::AdRequest PlainRequest() { return ads::AdRequest::Builder().Build(); }

}  // namespace

// ---- Interstitial -------------------------------------------------------------------------

void InterstitialPlacement::ReadAdUnitId(std::string_view placement) {
    // Must run before OnFirstFrame, which hands this string to the ad it makes; a later change
    // would not reach that ad.
    interstitialAdId = ads::AdUnitFor(world(), placement);
}

void InterstitialPlacement::OnFirstFrame() {
    interstitial = MakeAd<ads::InterstitialAd>(world(), interstitialAdId);
    ads::InterstitialAd& ad = *interstitial;
    // The lambdas call virtual handlers, so a derived placement only overrides the handler it
    // needs. Subscribing comes before LoadAd so that no load result can be missed.
    ad.OnAdLoaded.Subscribe([this](auto& s, auto& a) { HandleOnAdLoaded(s, a); });
    ad.OnAdFailedToLoad.Subscribe([this](auto& s, auto& a) { HandleOnAdFailedToLoad(s, a); });
    ad.OnAdOpening.Subscribe([this](auto& s, auto& a) { HandleOnAdOpened(s, a); });
    ad.OnAdClosed.Subscribe([this](auto& s, auto& a) { HandleOnAdClosed(s, a); });
    ad.OnAdLeavingApplication.Subscribe(
        [this](auto& s, auto& a) { HandleOnAdLeavingApplication(s, a); });
    ad.LoadAd(PlainRequest());
}

bool InterstitialPlacement::CanShow() const {
    return interstitial && !shown_ && interstitial->IsLoaded();
}

bool InterstitialPlacement::ShowIfLoaded() {
    if (!CanShow()) return false;
    // Never set back to false, so a second request in the same scene fails CanShow even if the ad
    // still reports itself loaded.
    shown_ = true;
    awaitingClose_ = true;
    interstitial->Show();
    return true;
}

// Reads and clears the flag in one step: after a show the first call returns true, and the next
// returns false.
bool InterstitialPlacement::TakeClose() { return std::exchange(awaitingClose_, false); }

void InterstitialPlacement::HandleOnAdLoaded(const ads::InterstitialAd&, const ads::AdEventArgs&) {}
void InterstitialPlacement::HandleOnAdFailedToLoad(const ads::InterstitialAd&,
                                                   const ads::AdFailedToLoadEventArgs&) {}
void InterstitialPlacement::HandleOnAdOpened(const ads::InterstitialAd&, const ads::AdEventArgs&) {}
void InterstitialPlacement::HandleOnAdClosed(const ads::InterstitialAd&, const ads::AdEventArgs&) {}
void InterstitialPlacement::HandleOnAdLeavingApplication(const ads::InterstitialAd&,
                                                         const ads::AdEventArgs&) {}

// ---- Rewarded -----------------------------------------------------------------------------

void RewardedPlacement::ReadAdUnitId(std::string_view placement) {
    rewardedAdId = ads::AdUnitFor(world(), placement);
}

void RewardedPlacement::OnFirstFrame() {
    rewardedAd = MakeAd<ads::RewardedAd>(world(), rewardedAdId);
    ads::RewardedAd& ad = *rewardedAd;
    ad.OnAdLoaded.Subscribe([this](auto& s, auto& a) { HandleRewardedAdLoaded(s, a); });
    ad.OnAdFailedToLoad.Subscribe([this](auto& s, auto& a) { HandleRewardedAdFailedToLoad(s, a); });
    ad.OnAdOpening.Subscribe([this](auto& s, auto& a) { HandleRewardedAdOpening(s, a); });
    ad.OnAdFailedToShow.Subscribe([this](auto& s, auto& a) {
        // Also drops a waiting close action without running it, and makes a later reward or close
        // event fail the showing_ check.
        EndShow();  // no reward and no close follow
        HandleRewardedAdFailedToShow(s, a);
    });
    ad.OnUserEarnedReward.Subscribe([this](auto& s, auto& r) { HandleUserEarnedReward(s, r); });
    ad.OnAdClosed.Subscribe([this](auto& s, auto& a) { HandleRewardedAdClosed(s, a); });
    ad.LoadAd(PlainRequest());
}

bool RewardedPlacement::CanShow() const { return rewardedAd && rewardedAd->IsLoaded(); }

bool RewardedPlacement::ShowOrReload() {
    if (!rewardedAd) return false;
    // This call only starts the load and reports false; showing takes another call once the ad has
    // loaded.
    if (!CanShow()) {
        rewardedAd->LoadAd(PlainRequest());
        return false;
    }
    // A show whose close never came ends here, with its close action.
    if (pendingClose_) std::exchange(pendingClose_, {})();
    showing_ = true;
    // Clears a reward left from an earlier show whose close never arrived; otherwise the new ad's
    // reward would be refused as already paid.
    earned_ = false;
    rewardedAd->Show();
    return true;
}

void RewardedPlacement::GrantOnce(const std::function<void()>& grant) {
    if (!showing_ || earned_) return;  // no ad of ours is up, or it paid already
    // Set before the grant runs, so a repeated reward event is refused. If no close has come yet,
    // it stays set and tells AfterLateReward not to wait.
    earned_ = true;
    if (grant) grant();
    if (pendingClose_) {
        // The action is moved to a local first because EndShow empties pendingClose_. The state is
        // reset before the call, so the action can start a new show without having it wiped
        // afterwards.
        const std::function<void()> afterClose = std::exchange(pendingClose_, {});
        EndShow();
        afterClose();
    }
}

void RewardedPlacement::AfterLateReward(std::function<void()> afterClose) {
    if (!showing_ || pendingClose_) return;  // a close without a show, or a repeated one
    // A non-empty pendingClose_ is what marks a close as waiting, so an empty action is replaced
    // by one that does nothing.
    if (!afterClose) afterClose = [] {};
    if (earned_) {
        EndShow();
        afterClose();
        return;
    }
    pendingClose_ = std::move(afterClose);
    // Unscaled time keeps the wait running while game time is paused. A close at 20.0 gives a
    // deadline of 20.5: the frame at 20.49 still waits, the one at 20.51 runs the action.
    closeDeadline_ = world().unscaledTime() + kLateRewardSeconds;
}

void RewardedPlacement::OnFrame() {
    if (!pendingClose_ || world().unscaledTime() < closeDeadline_) return;
    const std::function<void()> afterClose = std::exchange(pendingClose_, {});
    EndShow();
    afterClose();
}

void RewardedPlacement::EndShow() {
    showing_ = false;
    earned_ = false;
    pendingClose_ = {};
}

void RewardedPlacement::HandleRewardedAdLoaded(const ads::RewardedAd&, const ads::AdEventArgs&) {}
void RewardedPlacement::HandleRewardedAdFailedToLoad(const ads::RewardedAd&,
                                                     const ads::AdFailedToLoadEventArgs&) {}
void RewardedPlacement::HandleRewardedAdOpening(const ads::RewardedAd&, const ads::AdEventArgs&) {}
void RewardedPlacement::HandleRewardedAdFailedToShow(const ads::RewardedAd&,
                                                     const ads::AdErrorEventArgs&) {}
void RewardedPlacement::HandleUserEarnedReward(const ads::RewardedAd&, const ads::Reward&) {}
void RewardedPlacement::HandleRewardedAdClosed(const ads::RewardedAd&, const ads::AdEventArgs&) {}

}  // namespace glint
