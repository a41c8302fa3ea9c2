/*
 * Moves a play screen through its phases: buttons and app events swap panels, set the time scale
 * where needed and enter a PlayPhase on the session, which then settles steering. The add-time
 * offer starts in OfferStarted, is redrawn by OnFrame, and ends through TakeOfferForAd, EndOffer
 * or its own routine. Panel and label handles may be empty; Show and SetText then do nothing.
 */
#include "game/screens/play_flow.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "game/ads/after_level_ad_inter.h"
#include "game/ads/inter_add_time.h"
#include "game/common/progress_record.h"
#include "game/player/audio_manager.h"

namespace glint {

void PlayFlow::Show(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

void PlayFlow::SetText(const Handle<TextLabel>& label, const std::string& text) {
    if (TextLabel* t = label.get()) t->SetText(text);
}

void PlayFlow::StartPlay(int modeIndex) {
    Session().Begin(*this, modeIndex);
    AudioManager::DestroyLiveInstance(world());
}

void PlayFlow::HaltClock(bool halted) {
    PlayClock* clock = Session().clock();
    if (!clock) return;
    if (halted)
        clock->StopTimer();
    else if (!Session().Over() && !Session().AwaitingExtraTime())
        clock->ResumeTimer();
}

PlaySession& PlayFlow::Session() {
    // Created on first use, so Enter and Is work at any point; the const phase() cannot create it
    // and reports Playing instead.
    if (!session_) session_ = gameObject().AddComponent<PlaySession>();
    return *session_;
}

void PlayFlow::OnFrame() {
    if (Is(PlayPhase::Offer)) ShowOfferSeconds();
}

void PlayFlow::OnAppBackground(bool inBackground) {
    // Limited to Playing because ContinueButton enters Playing: pausing over the offer or an end
    // panel would let a finished play resume.
    if (inBackground && Is(PlayPhase::Playing)) PauseButton();
}

// ---- Sound ---------------------------------------------------------------------------------

void PlayFlow::MuteButton() {
    SettingsStore& store = world().store();
    // The stored value works as the volume: 1 is sound on and 0 is off, and the next line passes
    // it on unchanged.
    store.SetInt(keys::kMute, ReadMute(store) == 1 ? 0 : 1);
    AudioOutput(world()).SetMasterVolume(static_cast<float>(ReadMute(store)));
    UpdateMuteBtnVisual();
}

void PlayFlow::UpdateMuteBtnVisual() {
    GameObject* button = MuteBTN.get();
    const size_t index = static_cast<size_t>(ReadMute(world().store()));
    if (!button || index >= MuteVisuals.size()) return;
    if (Button* b = button->GetComponent<Button>()) b->picture = MuteVisuals[index];
    if (Image* i = button->GetComponent<Image>()) i->picture = MuteVisuals[index];
}

// ---- Pause and the way out ------------------------------------------------------------------

void PlayFlow::PauseButton() {
    world().SetTimeScale(0.0f);
    Show(PlayingCanvas, false);
    Show(PauseCanvas, true);
    Enter(PlayPhase::Paused);
}

void PlayFlow::ContinueButton() {
    world().SetTimeScale(1.0f);
    Show(PauseCanvas, false);
    Show(PlayingCanvas, true);
    Enter(PlayPhase::Playing);
}

void PlayFlow::PauseHomeButton() {
    world().SetTimeScale(1.0f);
    ShowAfterLevelAd();
    Leave(kMainMenu);
}

void PlayFlow::HomeButton() { Leave(kMainMenu); }

void PlayFlow::Leave(const std::string& scene) {
    Enter(PlayPhase::Leaving);
    world().LoadScene(scene);
}

void PlayFlow::ShowAfterLevelAd() {
    if (AfterLevelAdINTER* ad = AfterLevelAdINTER::instance(world())) ad->ShowVideoAd();
}

// ---- The add-time offer -------------------------------------------------------------------

void PlayFlow::OfferStarted(RoutineHandle run) {
    offerRun_ = run;
    // Must be set before ShowOfferSeconds reads it; with the initial 0 the ring would start empty.
    offerEndsAt_ = world().time() + offerSeconds_;
    Enter(PlayPhase::Offer);
    ShowOfferSeconds();
}

void PlayFlow::ShowOfferSeconds() {
    const float left =
        std::clamp(static_cast<float>(offerEndsAt_ - world().time()), 0.0f, offerSeconds_);
    // Rounded up, so 0 appears only when the time is gone: with 2.3 of 5 seconds left the label
    // reads 3 and the ring is 0.46 full. offerSeconds_ must be above 0, as the ring divides by it.
    SetText(OfferSecondsText, std::to_string(static_cast<int>(std::ceil(left))));
    if (Image* ring = OfferRing.get()) ring->fillAmount = left / offerSeconds_;
}

// Without network, or with no ad ready to show, the tap does nothing: the offer stays up and
// ends when its time runs out, so the screen never waits for a close that never comes.
bool PlayFlow::TakeOfferForAd() {
    if (!Is(PlayPhase::Offer) || world().network() == Reachability::NotReachable) return false;
    INTERAddTime* ad = INTERAddTime::instance(world());
    if (!ad || !ad->CanShowVideoAd()) return false;
    // The routine is stopped first so that it cannot end the offer while the ad is up, and
    // AdShowing is entered before the ad is asked for.
    EndOffer();
    CanContinue = false;
    Show(IncreaseTimeCanvas, false);
    Enter(PlayPhase::AdShowing);
    ad->ShowVideoAd();
    return true;
}

void PlayFlow::EndOffer() {
    // The exchange empties offerRun_ before StopRoutine is entered, so a second EndOffer finds
    // nothing to stop.
    if (offerRun_) StopRoutine(std::exchange(offerRun_, {}));
}

void PlayFlow::ShowMap() {
    Show(MapBTN, false);
    Show(MiniMap, true);
}

}  // namespace glint
