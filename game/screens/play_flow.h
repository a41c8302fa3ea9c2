#pragma once
// The flow that the classic level screen and the five arena screens share, written once: the
// play session it runs on, pause and continue, the sound switch, the add-time offer with its
// countdown ring and the hand-over to its ad, the map, the after-level ad and the way out
// (retry, home, next). What differs between the kinds of screen is data (how long the offer
// stays) and the steps each kind adds around these (the classic time-up panel, the arena's
// stopping and restarting of its actors).
//
// The screen's own scene data names the panels and buttons below; BindFlow binds them and the
// shared button operations on the screen's class.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"
#include "engine/ui/widgets.h"
#include "game/player/play_screen.h"
#include "game/player/play_session.h"

namespace glint {

class PlayFlow : public Component, public PlayScreen {
public:
    static constexpr const char* kMainMenu = "Main Menu";

    // While the add-time offer is up: its seconds left.
    void OnFrame() override;
    // The app leaving the foreground during play pauses it, so the pause panel is up on return.
    void OnAppBackground(bool inBackground) override;

    // ---- Buttons ---------------------------------------------------------------------------
    // The stored "Mute" switched (a damaged value counts as sound on), the master volume and the
    // button's picture set from it.
    void MuteButton();
    // The sound button shows MuteVisuals[stored "Mute"]; a list too short for it leaves the
    // picture as it is.
    void UpdateMuteBtnVisual();
    void PauseButton();
    void ContinueButton();
    // Time runs again, the after-level ad is asked for, and the main menu loads behind it.
    void PauseHomeButton();
    // The main menu, at once and without an ad.
    void HomeButton();

    // Halts or releases the play's clock for the super jump. A play that is over, or whose
    // clock has run out (the offer and its ad), ignores the release, so the clock never runs
    // on behind its panels.
    void HaltClock(bool halted) override;

    // Where the play stands (the play session's phase).
    PlayPhase phase() const { return session_ ? session_->phase() : PlayPhase::Playing; }

    // ---- Scene data shared by every play screen ---------------------------------------------
    bool CanContinue = true;  // the add-time offer is still to come in this play
    Handle<GameObject> PlayingCanvas, IncreaseTimeCanvas, CompletedCanvas, PauseCanvas;
    Handle<GameObject> MuteBTN, MapBTN, MiniMap;
    std::vector<std::string> MuteVisuals;  // pictures: sound off, sound on
    // The add-time offer's seconds left, as a number and as a ring that empties.
    Handle<TextLabel> OfferSecondsText;
    Handle<Image> OfferRing;

protected:
    explicit PlayFlow(float offerSeconds) : offerSeconds_(offerSeconds) {}
    // At creation: the play session of this scene for the kind of play `modeIndex`, and the
    // menu music stopped.
    void StartPlay(int modeIndex);
    PlaySession& Session();
    void Enter(PlayPhase p) { Session().Enter(p); }
    bool Is(PlayPhase p) { return Session().Is(p); }
    bool Over() { return Session().Over(); }

    // The add-time offer is up from now for its seconds, `run` the routine that ends it.
    void OfferStarted(RoutineHandle run);
    // The offer's button: with network and an add-time ad ready, the offer's routine stops,
    // the offer is used up and hidden, and its ad shows (its close grants the time). Returns
    // whether the ad was asked for; otherwise the offer runs on and ends as usual.
    bool TakeOfferForAd();
    // Ends the offer's routine (the play completed some other way).
    void EndOffer();
    // The minimap for the rest of the play, its button gone.
    void ShowMap();
    // The after-level interstitial, if one is ready.
    void ShowAfterLevelAd();
    // Asks for the scene load; the play is leaving from here on.
    void Leave(const std::string& scene);

    static void Show(const Handle<GameObject>& object, bool shown);
    static void SetText(const Handle<TextLabel>& label, const std::string& text);

    // Binds the shared fields and buttons on the screen's class T.
    template <class T>
    static void BindFlow(Binder<T>& b);

private:
    void ShowOfferSeconds();

    float offerSeconds_;
    double offerEndsAt_ = 0.0;  // in game time
    RoutineHandle offerRun_;
    Handle<PlaySession> session_;
};

template <class T>
void PlayFlow::BindFlow(Binder<T>& b) {
    using Object = Handle<GameObject>;
    b.template field<Object>("PlayingCanvas", &T::PlayingCanvas);
    b.template field<Object>("IncreaseTimeCanvas", &T::IncreaseTimeCanvas);
    b.template field<Object>("CompletedCanvas", &T::CompletedCanvas);
    b.template field<Object>("PauseCanvas", &T::PauseCanvas);
    b.template field<Object>("MuteBTN", &T::MuteBTN);
    b.template field<Object>("MapBTN", &T::MapBTN);
    b.template field<Object>("MiniMap", &T::MiniMap);
    b.template field<std::vector<std::string>>("MuteVisuals", &T::MuteVisuals);
    b.template field<Handle<TextLabel>>("OfferSecondsText", &T::OfferSecondsText);
    b.template field<Handle<Image>>("OfferRing", &T::OfferRing);
    b.operation("MuteButton", &T::MuteButton);
    b.operation("UpdateMuteBtnVisual", &T::UpdateMuteBtnVisual);
    b.operation("PauseButton", &T::PauseButton);
    b.operation("ContinueButton", &T::ContinueButton);
    b.operation("PauseHomeButton", &T::PauseHomeButton);
    b.operation("HomeButton", &T::HomeButton);
}

}  // namespace glint
