#pragma once
// The classic level screen: the play display (diamonds, coins, the power-up buttons with their
// stored counts, pause, sound and map), the pause panel, the add-time offer and the time-up
// panel, the completion panel with the coins won and the double reward. It turns the buttons
// into calls on the character, the MG guide, the timer, the stored record, the ad placements
// and scene loads, and runs the timed sequences after the level is won or lost.
//
// The steering buttons (Arrows) and the minimap display come with the play rig; at creation
// the screen moves them into its play display, so that every panel that replaces the play
// display also takes the play-time controls off the screen.
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/instances.h"
#include "engine/ui/widgets.h"
#include "game/player/level_rules.h"
#include "game/screens/play_flow.h"

namespace glint {

class CanvasScript : public PlayFlow, public CoinCounter {
public:
    static void Bind(Binder<CanvasScript>& b);
    static CanvasScript* Instance(const World& world) { return FindInstance<CanvasScript>(world); }

    // How long the add-time offer stays up, and the waits before the after-level ad.
    static constexpr float kOfferSeconds = 9.1f;
    static constexpr float kWinningAdDelay = 6.0f;
    static constexpr float kLosingAdDelay = 0.6f;

    CanvasScript() : PlayFlow(kOfferSeconds) {}
    // Registers, silences the menu music, tells the player character it is in a classic level
    // and gathers the play rig's controls into the play display.
    void OnCreate() override;
    // The next level's number, the sound switch and the coin labels.
    void OnFirstFrame() override;

    // ---- Called by the level rules, the character and the ad placements -----------------
    void UpdateDiamondsText(int CollectedDiamonds, int TotalDiamonds);
    // The four power-up labels from the stored counts.
    void UpdateUIComponents();
    // Shows (ON) or hides (OFF) the MG, speed and jump buttons and the steering buttons.
    void MGButtonON();
    void MGButtonOFF();
    // Shows or hides the MG, speed and jump buttons only.
    void PWRUPButtonON();
    void PWRUPButtonOFF();
    void LevelCompleted();
    void TimeUsIp() override;
    // Banks a picked-up coin at once and counts it for this level.
    void CollectCoin() override;
    // The add-time ad closed: three more minutes and play goes on.
    void RewardTime() override;
    // The add-time ad could not be shown: the offer ends as if it had run out.
    void RewardTimeFailed() override;
    // The double-reward ad was earned: the level's coins are shown doubled and banked again.
    void RewardDoubleCoins();

    // ---- Buttons (the pause, sound and home buttons are the shared flow's) -------------------
    void PauseRetryButton();
    void RetryButton();
    void NextButton();
    void SpeedPowerUp();
    void JumpPowerUp();
    void MGButtonTap();
    void MapPowerUp();
    void DoubleRewardsBTN();
    void AddTimeBTN();

    // ---- Timed routines -------------------------------------------------------------------
    Routine LosingOrder();
    Routine WinningInterAd();
    Routine LosingInterAd();

    // ---- PlayScreen -------------------------------------------------------------------------
    void PowerUpButtons(bool shown) override;
    void DoubleReward() override { RewardDoubleCoins(); }

    // ---- Fields -------------------------------------------------------------------------------
    // The panels, the sound button, the map and the offer's countdown are the shared flow's.
    int TargetedLevelNum = 0;  // the level that follows this one
    int CollectedCoinsInLevel = 0;
    Handle<GameObject> MGButton;
    Handle<GameObject> SpeedButton;
    Handle<GameObject> JumpButton;
    Handle<TextLabel> MGText;
    Handle<TextLabel> SpeedText;
    Handle<TextLabel> JumpText;
    Handle<TextLabel> MapText;
    Handle<TextLabel> DiamondText;
    Handle<TextLabel> CoinText;
    Handle<TextLabel> FinishCoinText1;
    Handle<TextLabel> FinishCoinText2;
    Handle<GameObject> Arrows;
    Handle<GameObject> TimeUpCanvas;
    Handle<GameObject> DoubleBTN1;
    Handle<GameObject> DoubleBTN2;

    using Phase = PlayPhase;

private:
    // Reads the stored count; above 0 it applies the power-up, then stores one less.
    template <class Apply>
    void UsePowerUp(const char* key, Apply apply);
    void ShowTimeUpPanel();
    void SetCoinLabels(int coins);
};

}  // namespace glint
