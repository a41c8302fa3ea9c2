/*
 * Runs the screen of a classic level: it binds the widgets, buttons and routines by name, shows
 * coins and power-up counts, and moves the level from play to its two endings. Counts come from
 * the settings store, and UsePowerUp writes a spent one back and then refreshes the buttons. A win
 * goes straight to the completed panel, while running out of time leads either to a timed offer of
 * more time or to the time-up panel. The phase set through Enter decides whether a reward or
 * failure from an ad still has an effect. Both end panels start a routine that shows an ad after a
 * delay.
 */
#include "game/classic/canvas_script.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"
#include "game/ads/rewarded_ad_double_coins.h"
#include "game/classic/dia_nav.h"
#include "game/classic/level_name.h"
#include "game/classic/timer_controller_2m.h"
#include "game/common/progress_record.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"

namespace glint {

namespace {

// A handle that resolves to nothing is skipped, so callers can refresh a label without first
// checking that the scene has it.
void SetCount(const Handle<TextLabel>& label, int value) {
    if (TextLabel* t = label.get()) t->SetText(std::to_string(value));
}

}  // namespace

void CanvasScript::Bind(Binder<CanvasScript>& b) {
    BindFlow(b);
    b.field("MGButton", &CanvasScript::MGButton);
    b.field("SpeedButton", &CanvasScript::SpeedButton);
    b.field("JumpButton", &CanvasScript::JumpButton);
    b.field("MGText", &CanvasScript::MGText);
    b.field("SpeedText", &CanvasScript::SpeedText);
    b.field("JumpText", &CanvasScript::JumpText);
    b.field("MapText", &CanvasScript::MapText);
    b.field("DiamondText", &CanvasScript::DiamondText);
    b.field("CoinText", &CanvasScript::CoinText);
    b.field("FinishCoinText1", &CanvasScript::FinishCoinText1);
    b.field("FinishCoinText2", &CanvasScript::FinishCoinText2);
    b.field("Arrows", &CanvasScript::Arrows);
    b.field("TimeUpCanvas", &CanvasScript::TimeUpCanvas);
    b.field("DoubleBTN1", &CanvasScript::DoubleBTN1);
    b.field("DoubleBTN2", &CanvasScript::DoubleBTN2);

    // The quoted name is registered apart from the member pointer, so renaming a method in C++
    // does not change the name it is bound under.
    b.operation("UpdateUIComponents", &CanvasScript::UpdateUIComponents);
    b.operation("MGButtonON", &CanvasScript::MGButtonON);
    b.operation("MGButtonOFF", &CanvasScript::MGButtonOFF);
    b.operation("PWRUPButtonON", &CanvasScript::PWRUPButtonON);
    b.operation("PWRUPButtonOFF", &CanvasScript::PWRUPButtonOFF);
    b.operation("LevelCompleted", &CanvasScript::LevelCompleted);
    b.operation("TimeUsIp", &CanvasScript::TimeUsIp);
    b.operation("CollectCoin", &CanvasScript::CollectCoin);
    b.operation("RewardTime", &CanvasScript::RewardTime);
    b.operation("RewardTimeFailed", &CanvasScript::RewardTimeFailed);
    b.operation("RewardDoubleCoins", &CanvasScript::RewardDoubleCoins);
    b.operation("PauseRetryButton", &CanvasScript::PauseRetryButton);
    b.operation("RetryButton", &CanvasScript::RetryButton);
    b.operation("NextButton", &CanvasScript::NextButton);
    b.operation("SpeedPowerUp", &CanvasScript::SpeedPowerUp);
    b.operation("JumpPowerUp", &CanvasScript::JumpPowerUp);
    b.operation("MGButtonTap", &CanvasScript::MGButtonTap);
    b.operation("MapPowerUp", &CanvasScript::MapPowerUp);
    b.operation("DoubleRewardsBTN", &CanvasScript::DoubleRewardsBTN);
    b.operation("AddTimeBTN", &CanvasScript::AddTimeBTN);
    b.routine("LosingOrder", &CanvasScript::LosingOrder);
    b.routine("WinningInterAd", &CanvasScript::WinningInterAd);
    b.routine("LosingInterAd", &CanvasScript::LosingInterAd);
}

// ---- Engine steps --------------------------------------------------------------------------

void CanvasScript::OnCreate() {
    // The object is claimed under two types, its own and CoinCounter, so code that knows just the
    // coin-counting side can find it too.
    ClaimInstance(this);
    ClaimInstanceAs<CoinCounter>(this);
    StartPlay(mode::kClassic);
    ClaimScreen(mode::kClassic, this);
    if (PlayerController* player = PlayerController::instance(world()))
        player->ModeIndex = mode::kClassic;
    // The play rig's steering buttons and minimap belong to the play display: whatever hides
    // the display (pause, the end panels) takes them off the screen with it.
    if (GameObject* display = PlayingCanvas.get()) {
        if (GameObject* arrows = Arrows.get()) arrows->SetParent(display);
        if (GameObject* map = MiniMap.get()) map->SetParent(display);
    }
}

void CanvasScript::OnFirstFrame() {
    // Holds the number of the level after this one: in level 7 it is 8. NextButton relies on this
    // and adds nothing itself.
    TargetedLevelNum = LevelNumberOf(world().activeSceneName()) + 1;
    UpdateMuteBtnVisual();
    SetCount(CoinText, CollectedCoinsInLevel);
    // The value from ReadMute is used directly as the volume, so 0 means silence and 1 full
    // volume.
    AudioOutput(world()).SetMasterVolume(static_cast<float>(ReadMute(world().store())));
    SetCount(FinishCoinText1, CollectedCoinsInLevel);
    SetCount(FinishCoinText2, CollectedCoinsInLevel);
}

// ---- Counts and buttons shown ----------------------------------------------------------------

void CanvasScript::UpdateDiamondsText(int CollectedDiamonds, int TotalDiamonds) {
    if (TextLabel* t = DiamondText.get())
        t->SetText(std::to_string(CollectedDiamonds) + " / " + std::to_string(TotalDiamonds));
}

void CanvasScript::UpdateUIComponents() {
    SettingsStore& store = world().store();
    // Read in this order: MG, speed, jump, map. A button with nothing left stays on screen,
    // greyed; tapping it does nothing.
    auto count = [&](const char* key, const Handle<TextLabel>& label,
                     const Handle<GameObject>& button) {
        const int n = store.GetInt(key);
        SetCount(label, n);
        // The label is updated even if the button is absent, and a count of zero or below greys
        // the button.
        if (GameObject* o = button.get())
            if (Button* b = o->GetComponent<Button>()) b->interactable = n > 0;
    };
    count(keys::kMGOwned, MGText, MGButton);
    count(keys::kSpeedOwned, SpeedText, SpeedButton);
    count(keys::kJumpOwned, JumpText, JumpButton);
    count(keys::kMapOwned, MapText, MapBTN);
}

void CanvasScript::MGButtonON() {
    PWRUPButtonON();
    Show(Arrows, true);
}

// Takes away the steering arrows along with the three power-up buttons. The map button is not
// touched here or in PWRUPButtonOFF.
void CanvasScript::MGButtonOFF() {
    PWRUPButtonOFF();
    Show(Arrows, false);
}

void CanvasScript::PWRUPButtonON() {
    Show(MGButton, true);
    Show(SpeedButton, true);
    Show(JumpButton, true);
}

void CanvasScript::PWRUPButtonOFF() {
    Show(MGButton, false);
    Show(SpeedButton, false);
    Show(JumpButton, false);
}

// Leaves the arrows as they are, unlike MGButtonON and MGButtonOFF.
void CanvasScript::PowerUpButtons(bool shown) {
    if (shown)
        PWRUPButtonON();
    else
        PWRUPButtonOFF();
}

// ---- Coins -----------------------------------------------------------------------------------

void CanvasScript::SetCoinLabels(int coins) {
    // Changes the two finish labels and not CoinText, which lets RewardDoubleCoins show a doubled
    // figure there while the in-play counter keeps the number picked up.
    SetCount(FinishCoinText1, coins);
    SetCount(FinishCoinText2, coins);
}

void CanvasScript::CollectCoin() {
    // Each coin goes into the stored total as it is picked up, not at the end of the level, so
    // RewardDoubleCoins has to add the level's coins just once more.
    AddToStored(world().store(), keys::kCoins, 1);
    ++CollectedCoinsInLevel;
    SetCount(CoinText, CollectedCoinsInLevel);
    SetCoinLabels(CollectedCoinsInLevel);
}

// With 15 coins collected, 15 are already in the stored total; adding another 15 makes 30, the
// figure the finish labels then show. CollectedCoinsInLevel itself stays at 15.
void CanvasScript::RewardDoubleCoins() {
    SetCoinLabels(SaturatingAdd(CollectedCoinsInLevel, CollectedCoinsInLevel));
    AddToStored(world().store(), keys::kCoins, CollectedCoinsInLevel);
}

void CanvasScript::DoubleRewardsBTN() {
    // Both buttons go before the ad is asked for, so neither can be tapped again while it is up.
    Show(DoubleBTN1, false);
    Show(DoubleBTN2, false);
    if (RewardedAdDoubleCoins* ad = RewardedAdDoubleCoins::instance(world())) ad->ShowVideoAd();
}

// ---- Power-ups -------------------------------------------------------------------------------

template <class Apply>
void CanvasScript::UsePowerUp(const char* key, Apply apply) {
    SettingsStore& store = world().store();
    const int count = store.GetInt(key);
    // Greyed buttons stop taps at zero, but these methods are also bound as operations; this check
    // keeps the effect from being free and the count from going negative.
    if (count <= 0) return;
    apply();
    // Writes from the value read before apply ran, so apply must not change the same key or its
    // change would be lost. With 1 left, 0 is stored and the refresh that follows greys the
    // button.
    store.SetInt(key, count - 1);
    UpdateUIComponents();
}

void CanvasScript::SpeedPowerUp() {
    UsePowerUp(keys::kSpeedOwned, [this] {
        if (PlayerController* p = PlayerController::instance(world())) p->IncreaseSpeedPowerUp();
    });
}

void CanvasScript::JumpPowerUp() {
    UsePowerUp(keys::kJumpOwned, [this] {
        if (PlayerController* p = PlayerController::instance(world())) p->SuperJumpPowerUp();
    });
}

void CanvasScript::MGButtonTap() {
    UsePowerUp(keys::kMGOwned, [this] {
        if (DiaNav* nav = DiaNav::instance(world())) nav->NavtoDia();
    });
}

void CanvasScript::MapPowerUp() {
    UsePowerUp(keys::kMapOwned, [this] { ShowMap(); });
}

// ---- Pause and scene changes -----------------------------------------------------------------

void CanvasScript::PauseRetryButton() {
    // Sets normal speed before leaving and shows the ad at once. RetryButton does neither; on the
    // end panels the ad comes from their own delayed routines.
    world().SetTimeScale(1.0f);
    ShowAfterLevelAd();
    Leave(world().activeSceneName());
}

void CanvasScript::RetryButton() { Leave(world().activeSceneName()); }

void CanvasScript::NextButton() {
    // In the last level the target is kLevelCount + 1, which fails this test and leads home
    // instead of to a level that does not exist.
    if (TargetedLevelNum <= kLevelCount)
        Leave(LevelSceneName(TargetedLevelNum));
    else
        HomeButton();
}

// ---- The two endings ---------------------------------------------------------------------------

void CanvasScript::LevelCompleted() {
    Show(PlayingCanvas, false);
    Show(TimeUpCanvas, false);
    Show(CompletedCanvas, true);
    Enter(PlayPhase::Completed);
    StartRoutine(&CanvasScript::WinningInterAd);
}

Routine CanvasScript::WinningInterAd() {
    co_await WaitSeconds(kWinningAdDelay);
    ShowAfterLevelAd();
}

void CanvasScript::TimeUsIp() {
    // Turns the buttons back on in case MGButtonOFF had hidden them. The arrows sit under the play
    // display since OnCreate, so they vanish with it on the next line and return when RewardTime
    // shows it again.
    MGButtonON();
    Show(PlayingCanvas, false);
    Show(CompletedCanvas, false);
    if (CanContinue) {
        // The running routine is handed to OfferStarted because, left to reach its end, it opens
        // the time-up panel.
        OfferStarted(StartRoutine(&CanvasScript::LosingOrder));
    } else {
        ShowTimeUpPanel();
    }
}

Routine CanvasScript::LosingOrder() {
    Show(IncreaseTimeCanvas, true);
    co_await WaitSeconds(kOfferSeconds);
    Show(IncreaseTimeCanvas, false);
    ShowTimeUpPanel();
}

// The one way into the lost state, reached when no offer can be made, when the offer runs out and
// when its ad fails.
void CanvasScript::ShowTimeUpPanel() {
    Show(TimeUpCanvas, true);
    Enter(PlayPhase::TimeUp);
    StartRoutine(&CanvasScript::LosingInterAd);
}

Routine CanvasScript::LosingInterAd() {
    co_await WaitSeconds(kLosingAdDelay);
    ShowAfterLevelAd();
}

void CanvasScript::AddTimeBTN() { TakeOfferForAd(); }

void CanvasScript::RewardTime() {
    // Only the ad the offer asked for grants the time; a late or stray close changes nothing.
    if (!Is(PlayPhase::AdShowing)) return;
    if (TimerController2M* timer = TimerController2M::instance(world())) timer->AddThreeMinuites();
    Show(TimeUpCanvas, false);
    Show(PlayingCanvas, true);
    // Leaving AdShowing also shuts the check at the top, so a second call for the same ad adds no
    // more time.
    Enter(PlayPhase::Playing);
    if (PlayerController* p = PlayerController::instance(world())) p->ContinuePlaying();
    if (CameraController* cam = CameraController::Instance(world())) cam->ResumeCameraFollow();
}

void CanvasScript::RewardTimeFailed() {
    // Without this check, a failure reported after the reward would put the time-up panel over a
    // level that is running again.
    if (!Is(PlayPhase::AdShowing)) return;
    ShowTimeUpPanel();
}

}  // namespace glint
