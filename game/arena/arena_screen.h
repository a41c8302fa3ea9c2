#pragma once
// The screen of an arena match, written once for the five modes: it claims the scene for its
// mode, keeps the four characters' scores and ranks them live, counts the diamonds left, offers
// the match's own power-ups (fed by the match clock's rewards), pauses, switches the sound,
// stops and restarts the arena, offers one more minute for an ad at time-up, turns the player's
// final rank into experience, and picks and loads the next match.
//
// What the modes differ in is their row of the table in arena_modes.h. Each mode's screen is a
// class of its own (CollectDiamondsCanvas and the others, one header each) with its own
// `Instance` and its own bound fields, made from ArenaScreenOf below.
#include <string>
#include <vector>

#include "engine/scene/field_codecs.h"
#include "engine/scene/instances.h"
#include "engine/ui/widgets.h"
#include "game/arena/arena_modes.h"
#include "game/screens/play_flow.h"

namespace glint {

class ArenaScreen : public PlayFlow {
public:
    static constexpr float kRankingPeriod = 0.25f;
    static constexpr float kOfferSeconds = 6.0f;    // the add-time offer stays this long
    static constexpr float kInterAdSeconds = 4.8f;  // after completion, the after-level ad
    static constexpr const char* kNextOneIs = "Next One is: ";
    static constexpr int kNoWinner = 555;  // WinnerIndex before anyone took the diamond

    void OnFirstFrame() override;

    // ---- Scoring ---------------------------------------------------------------------------
    // One diamond taken by the character `CharacterIndex` (0 to 3; any other value scores for
    // no one but still counts the diamond).
    void AddScore(int CharacterIndex) override;
    void UpdateScores();
    // Sorts the scores and moves each character's row to the slot of its rank.
    void UpdateRanking();
    // Counts the diamonds in the arena now (the modes whose diamonds keep coming).
    void RecountDiamonds();
    void RankToEXP();
    // The level-up rule on the stored record: at most one level a call, the surplus carried.
    void IncreaseExp(int EXPToAdd);
    void RewardDouble();

    // ---- Buttons (the pause, sound and home buttons are the shared flow's) -------------------
    void SpeedPowerUp();
    void JumpPowerUp();
    void AddTimeBTN();
    void DoubleRewardsBTN();
    void NextButton();
    void ChooseYesForDummy();
    void ChooseNoForDummy();

    // ---- Called by the match clock, the power-ups and the ad placements -----------------------
    void TimeUsIp() override;
    void AddPowerUps(float RewardTime) override;
    void PWRUPButtonsON();
    void PWRUPButtonsOFF();
    void RewardTime() override;
    void DummyRewardSuccess() override;

    // ---- Match flow ------------------------------------------------------------------------
    void UpdateUIComponents();
    void ActivateMap();
    void EndLevel();
    void ResumeLevel();
    void LevelCompleted();
    void OpenModedLevel();
    Routine AddTimeOfferOrder();
    Routine WinningInterAd();

    // PlayScreen, mapped onto the operations above.
    void PowerUpButtons(bool shown) override;
    bool OffersSuperJump() const override { return mode_.hasJump; }
    void RewardTimeFailed() override;
    void DoubleReward() override { RewardDouble(); }

    const ArenaMode& arenaMode() const { return mode_; }
    float Score(int characterIndex) const;
    // Over: completed (or on the way out); awaiting extra time: the add-time ad is up.
    bool completed() const {
        return phase() == PlayPhase::Completed || phase() == PlayPhase::Leaving;
    }
    bool awaitingExtraTime() const { return phase() == PlayPhase::AdShowing; }

    // ---- Scene data ------------------------------------------------------------------------
    Handle<TextLabel> Ch0TXT, Ch1TXT, Ch2TXT, Ch3TXT;  // the score of character 0 .. 3
    std::vector<Vec2> RanksPos;  // the layout position of rank 0 (first) .. 3 (last) slots
    std::vector<Handle<GameObject>> CharactersContainers;  // the row of character 0 .. 3
    std::vector<Handle<GameObject>> RankingVisuals;        // the badge of final rank 0 .. 3
    std::vector<int> EXPAccordingToRank;                   // experience for final rank 0 .. 3
    Handle<GameObject> SpeedButton, JumpButton;
    Handle<TextLabel> SpeedText, JumpText, DiamondText, FinishExpText, NextLevelText;
    std::vector<std::string> ModesNames;    // scene-name stems, in mode-list order
    std::vector<std::string> DisplayNames;  // on-screen names, in mode-list order
    // The panels, the sound button, the map and the offer's countdown are the shared flow's.
    Handle<GameObject> NextCanvas, DoubleExpBTN;

    // ---- The match's own state (not scene data) ----------------------------------------------
    // The offsets keep scores apart: at equal diamonds the higher character index ranks higher.
    float Ch0Score = 0.01f, Ch1Score = 0.02f, Ch2Score = 0.03f, Ch3Score = 0.04f;
    std::vector<float> ScoreSortingList;
    int RemainingDiamonds = 0;
    int JumpCounter = 0;   // super jumps available in this match
    int SpeedCounter = 0;  // speed boosts available in this match
    int GainedEXP = 0;
    int WinnerIndex = kNoWinner;  // one diamond: who took it
    std::string LevelString;      // scene-name stem of the next match
    int ChoosenMode = 0;          // mode-list position of the next match

protected:
    explicit ArenaScreen(int modeIndex);
    // The creation steps: the menu music stops and the player character learns the mode.
    void EnterArena();
    template <class T>
    static void BindArenaScreen(Binder<T>& b, const ArenaMode& m);

private:
    float* ScoreOf(int characterIndex);
    TextLabel* ScoreTextOf(int characterIndex);
    int PlayerRank();
    void StartRepeatingCalls();
    void ForEachRival(void (ArenaRival::*step)());
    void SetDiamondsText();

    const ArenaMode& mode_;
    bool arenaStopped_ = false;  // EndLevel has stopped the arena; ResumeLevel restarts it
};

// The class of one mode's screen: its own `Instance` and its bindings.
template <class Self, int kModeIndex>
class ArenaScreenOf : public ArenaScreen {
public:
    static Self* Instance(const World& world) { return FindInstance<Self>(world); }
    static void Bind(Binder<Self>& b) { BindArenaScreen(b, ArenaModeOf(kModeIndex)); }

    ArenaScreenOf() : ArenaScreen(kModeIndex) {}
    void OnCreate() override {
        Self* self = static_cast<Self*>(this);
        ClaimInstance(self);
        ClaimScreen(kModeIndex, self);
        EnterArena();
    }
};

// The fields and operations a mode's screen offers to scene data, buttons, repeating calls
// and routines, by its row of the table: the one-diamond screen has no scores, rows or jump.
// The fields are members of ArenaScreen: naming their type lets them bind on T.
template <class T>
void ArenaScreen::BindArenaScreen(Binder<T>& b, const ArenaMode& m) {
    using Label = Handle<TextLabel>;
    using Object = Handle<GameObject>;
    using Objects = std::vector<Handle<GameObject>>;
    using Texts = std::vector<std::string>;
    BindFlow(b);
    if (m.scored) {
        b.template field<Label>("Ch0TXT", &T::Ch0TXT);
        b.template field<Label>("Ch1TXT", &T::Ch1TXT);
        b.template field<Label>("Ch2TXT", &T::Ch2TXT);
        b.template field<Label>("Ch3TXT", &T::Ch3TXT);
        b.template field<std::vector<Vec2>>("RanksPos", &T::RanksPos);
        b.template field<Objects>("CharactersContainers", &T::CharactersContainers);
    }
    b.template field<Objects>("RankingVisuals", &T::RankingVisuals);
    b.template field<std::vector<int>>("EXPAccordingToRank", &T::EXPAccordingToRank);
    b.template field<Object>("SpeedButton", &T::SpeedButton);
    if (m.hasJump) b.template field<Object>("JumpButton", &T::JumpButton);
    b.template field<Label>("SpeedText", &T::SpeedText);
    if (m.hasJump) b.template field<Label>("JumpText", &T::JumpText);
    b.template field<Label>("DiamondText", &T::DiamondText);
    b.template field<Label>("FinishExpText", &T::FinishExpText);
    b.template field<Label>("NextLevelText", &T::NextLevelText);
    b.template field<Texts>("ModesNames", &T::ModesNames);
    b.template field<Texts>("DisplayNames", &T::DisplayNames);
    b.template field<Object>("NextCanvas", &T::NextCanvas);
    b.template field<Object>("DoubleExpBTN", &T::DoubleExpBTN);

    b.operation("SpeedPowerUp", &T::SpeedPowerUp);
    if (m.hasJump) b.operation("JumpPowerUp", &T::JumpPowerUp);
    b.operation("AddTimeBTN", &T::AddTimeBTN);
    b.operation("DoubleRewardsBTN", &T::DoubleRewardsBTN);
    b.operation("NextButton", &T::NextButton);
    b.operation("ChooseYesForDummy", &T::ChooseYesForDummy);
    b.operation("ChooseNoForDummy", &T::ChooseNoForDummy);
    b.operation("AddScore", &T::AddScore);
    b.operation("PWRUPButtonsON", &T::PWRUPButtonsON);
    b.operation("PWRUPButtonsOFF", &T::PWRUPButtonsOFF);
    b.operation("RewardTime", &T::RewardTime);
    b.operation("DummyRewardSuccess", &T::DummyRewardSuccess);
    b.operation("RewardDouble", &T::RewardDouble);
    b.operation("TimeUsIp", &T::TimeUsIp);
    b.operation("AddPowerUps", &T::AddPowerUps);
    // The repeating calls by their names in this mode: the ranking, then the recount.
    if (m.repeatingCalls[0]) b.operation(m.repeatingCalls[0], &T::UpdateRanking);
    if (m.repeatingCalls[1]) b.operation(m.repeatingCalls[1], &T::RecountDiamonds);
    b.routine("AddTimeOfferOrder", &T::AddTimeOfferOrder);
    b.routine("WinningInterAd", &T::WinningInterAd);
}

}  // namespace glint
