#include "game/classic/canvas_script.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/settings_store.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"
#include "game/ads/after_level_ad_inter.h"
#include "game/ads/inter_add_time.h"
#include "game/ads/rewarded_ad_double_coins.h"
#include "game/classic/dia_nav.h"
#include "game/classic/level_name.h"
#include "game/classic/timer_controller_2m.h"
#include "game/menus/progress_record.h"
#include "game/player/audio_manager.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"

namespace glint {

namespace {

constexpr const char* kMainMenu = "Main Menu";

void Show(const Handle<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}

void SetText(const Handle<TextLabel>& label, int value) {
    if (TextLabel* t = label.get()) t->SetText(std::to_string(value));
}

void ShowAfterLevelAd() {
    if (AfterLevelAdINTER* ad = AfterLevelAdINTER::instance.get()) ad->ShowVideoAd();
}

}  // namespace

void CanvasScript::Bind(Binder<CanvasScript>& b) {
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
    b.field("PlayingCanvas", &CanvasScript::PlayingCanvas);
    b.field("TimeUpCanvas", &CanvasScript::TimeUpCanvas);
    b.field("IncreaseTimeCanvas", &CanvasScript::IncreaseTimeCanvas);
    b.field("CompletedCanvas", &CanvasScript::CompletedCanvas);
    b.field("PauseCanvas", &CanvasScript::PauseCanvas);
    b.field("MuteBTN", &CanvasScript::MuteBTN);
    b.field("MapBTN", &CanvasScript::MapBTN);
    b.field("MiniMap", &CanvasScript::MiniMap);
    b.field("DoubleBTN1", &CanvasScript::DoubleBTN1);
    b.field("DoubleBTN2", &CanvasScript::DoubleBTN2);
    b.field("MuteVisuals", &CanvasScript::MuteVisuals);
    b.field("OfferSecondsText", &CanvasScript::OfferSecondsText);
    b.field("OfferRing", &CanvasScript::OfferRing);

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
    b.operation("UpdateMuteBtnVisual", &CanvasScript::UpdateMuteBtnVisual);
    b.operation("MuteButton", &CanvasScript::MuteButton);
    b.operation("PauseButton", &CanvasScript::PauseButton);
    b.operation("ContinueButton", &CanvasScript::ContinueButton);
    b.operation("PauseRetryButton", &CanvasScript::PauseRetryButton);
    b.operation("PauseHomeButton", &CanvasScript::PauseHomeButton);
    b.operation("RetryButton", &CanvasScript::RetryButton);
    b.operation("HomeButton", &CanvasScript::HomeButton);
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
    ClaimInstance(Instance, this);
    ClaimScreen(mode::kClassic, this);
    AudioManager::DestroyLiveInstance();
    if (PlayerController* player = PlayerController::instance.get())
        player->ModeIndex = mode::kClassic;
    // The play rig's steering buttons and minimap belong to the play display: whatever hides
    // the display (pause, the end panels) takes them off the screen with it.
    if (GameObject* display = PlayingCanvas.get()) {
        if (GameObject* arrows = Arrows.get()) arrows->SetParent(display);
        if (GameObject* map = MiniMap.get()) map->SetParent(display);
    }
}

void CanvasScript::OnFirstFrame() {
    TargetedLevelNum = LevelNumberOf(world().activeSceneName()) + 1;
    UpdateMuteBtnVisual();
    SetText(CoinText, CollectedCoinsInLevel);
    AudioOutput(world()).SetMasterVolume(static_cast<float>(ReadMute(world().store())));
    SetText(FinishCoinText1, CollectedCoinsInLevel);
    SetText(FinishCoinText2, CollectedCoinsInLevel);
}

void CanvasScript::OnFrame() {
    if (phase_ == Phase::Offer) ShowOfferSeconds();
}

void CanvasScript::ShowOfferSeconds() {
    const float left =
        std::clamp(static_cast<float>(offerEndsAt_ - world().time()), 0.0f, kOfferSeconds);
    if (TextLabel* t = OfferSecondsText.get())
        t->SetText(std::to_string(static_cast<int>(std::ceil(left))));
    if (Image* ring = OfferRing.get()) ring->fillAmount = left / kOfferSeconds;
}

void CanvasScript::OnAppBackground(bool inBackground) {
    if (inBackground && phase_ == Phase::Playing) PauseButton();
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
        SetText(label, n);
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

void CanvasScript::PowerUpButtons(bool shown) {
    if (shown)
        PWRUPButtonON();
    else
        PWRUPButtonOFF();
}

void CanvasScript::HaltClock(bool halted) {
    TimerController2M* timer = TimerController2M::instance.get();
    if (!timer) return;
    if (halted) {
        timer->StopTimer();
        return;
    }
    const bool levelOver = phase_ == Phase::Completed || phase_ == Phase::Offer ||
                           phase_ == Phase::WaitingForAd || phase_ == Phase::Lost;
    if (!levelOver) timer->ResumeTimer();
}

// ---- Coins -----------------------------------------------------------------------------------

void CanvasScript::SetCoinLabels(int coins) {
    SetText(FinishCoinText1, coins);
    SetText(FinishCoinText2, coins);
}

void CanvasScript::CollectCoin() {
    AddToStored(world().store(), keys::kCoins, 1);
    ++CollectedCoinsInLevel;
    SetText(CoinText, CollectedCoinsInLevel);
    SetCoinLabels(CollectedCoinsInLevel);
}

void CanvasScript::RewardDoubleCoins() {
    SetCoinLabels(SaturatingAdd(CollectedCoinsInLevel, CollectedCoinsInLevel));
    AddToStored(world().store(), keys::kCoins, CollectedCoinsInLevel);
}

void CanvasScript::DoubleRewardsBTN() {
    Show(DoubleBTN1, false);
    Show(DoubleBTN2, false);
    if (RewardedAdDoubleCoins* ad = RewardedAdDoubleCoins::instance.get()) ad->ShowVideoAd();
}

// ---- Power-ups -------------------------------------------------------------------------------

template <class Apply>
void CanvasScript::UsePowerUp(const char* key, Apply apply) {
    SettingsStore& store = world().store();
    const int count = store.GetInt(key);
    if (count <= 0) return;
    apply();
    store.SetInt(key, count - 1);
    UpdateUIComponents();
}

void CanvasScript::SpeedPowerUp() {
    UsePowerUp(keys::kSpeedOwned, [] {
        if (PlayerController* p = PlayerController::instance.get()) p->IncreaseSpeedPowerUp();
    });
}

void CanvasScript::JumpPowerUp() {
    UsePowerUp(keys::kJumpOwned, [] {
        if (PlayerController* p = PlayerController::instance.get()) p->SuperJumpPowerUp();
    });
}

void CanvasScript::MGButtonTap() {
    UsePowerUp(keys::kMGOwned, [] {
        if (DiaNav* nav = DiaNav::instance.get()) nav->NavtoDia();
    });
}

void CanvasScript::MapPowerUp() {
    UsePowerUp(keys::kMapOwned, [this] {
        Show(MapBTN, false);
        Show(MiniMap, true);
    });
}

// ---- Sound -----------------------------------------------------------------------------------

void CanvasScript::MuteButton() {
    SettingsStore& store = world().store();
    // A damaged value (anything but 0 and 1) counts as sound on, so the switch always works.
    store.SetInt(keys::kMute, ReadMute(store) == 1 ? 0 : 1);
    AudioOutput(world()).SetMasterVolume(static_cast<float>(ReadMute(store)));
    UpdateMuteBtnVisual();
}

void CanvasScript::UpdateMuteBtnVisual() {
    GameObject* o = MuteBTN.get();
    if (!o || MuteVisuals.empty()) return;
    const size_t index =
        std::min(static_cast<size_t>(ReadMute(world().store())), MuteVisuals.size() - 1);
    if (Button* b = o->GetComponent<Button>()) b->picture = MuteVisuals[index];
    if (Image* img = o->GetComponent<Image>()) img->picture = MuteVisuals[index];
}

// ---- Pause and scene changes -----------------------------------------------------------------

void CanvasScript::PauseButton() {
    world().SetTimeScale(0.0f);
    Show(PlayingCanvas, false);
    Show(PauseCanvas, true);
    phase_ = Phase::Paused;
}

void CanvasScript::ContinueButton() {
    world().SetTimeScale(1.0f);
    Show(PauseCanvas, false);
    Show(PlayingCanvas, true);
    phase_ = Phase::Playing;
}

void CanvasScript::PauseRetryButton() {
    world().SetTimeScale(1.0f);
    ShowAfterLevelAd();
    world().LoadScene(world().activeSceneName());
}

void CanvasScript::PauseHomeButton() {
    world().SetTimeScale(1.0f);
    ShowAfterLevelAd();
    world().LoadScene(kMainMenu);
}

void CanvasScript::RetryButton() { world().LoadScene(world().activeSceneName()); }

void CanvasScript::HomeButton() { world().LoadScene(kMainMenu); }

void CanvasScript::NextButton() {
    if (TargetedLevelNum <= kLevelCount)
        world().LoadScene(LevelSceneName(TargetedLevelNum));
    else
        HomeButton();
}

// ---- The two endings ---------------------------------------------------------------------------

void CanvasScript::LevelCompleted() {
    Show(PlayingCanvas, false);
    Show(TimeUpCanvas, false);
    Show(CompletedCanvas, true);
    phase_ = Phase::Completed;
    StartRoutine("WinningInterAd");
}

Routine CanvasScript::WinningInterAd() {
    co_await WaitSeconds(kWinningAdDelay);
    ShowAfterLevelAd();
}

void CanvasScript::TimeUsIp() {
    MGButtonON();
    Show(PlayingCanvas, false);
    Show(CompletedCanvas, false);
    if (CanContinue) {
        phase_ = Phase::Offer;
        offerEndsAt_ = world().time() + kOfferSeconds;
        ShowOfferSeconds();
        StartRoutine("LosingOrder");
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

void CanvasScript::ShowTimeUpPanel() {
    Show(TimeUpCanvas, true);
    phase_ = Phase::Lost;
    StartRoutine("LosingInterAd");
}

Routine CanvasScript::LosingInterAd() {
    co_await WaitSeconds(kLosingAdDelay);
    ShowAfterLevelAd();
}

void CanvasScript::AddTimeBTN() {
    if (phase_ != Phase::Offer) return;
    // Without network, or with no add-time ad to show, the tap does nothing and the offer runs
    // out as usual: the screen would otherwise wait for a close that never comes.
    if (world().network() == Reachability::NotReachable) return;
    INTERAddTime* ad = INTERAddTime::instance.get();
    if (!ad || !ad->CanShowVideoAd()) return;
    StopRoutine("LosingOrder");
    CanContinue = false;
    Show(IncreaseTimeCanvas, false);
    phase_ = Phase::WaitingForAd;
    ad->ShowVideoAd();
}

void CanvasScript::RewardTime() {
    // Only the ad the offer asked for grants the time; a late or stray close changes nothing.
    if (phase_ != Phase::WaitingForAd) return;
    if (TimerController2M* timer = TimerController2M::instance.get()) timer->AddThreeMinuites();
    Show(TimeUpCanvas, false);
    Show(PlayingCanvas, true);
    phase_ = Phase::Playing;
    if (PlayerController* p = PlayerController::instance.get()) p->ContinuePlaying();
    if (CameraController* cam = CameraController::Instance.get()) cam->ResumeCameraFollow();
}

void CanvasScript::RewardTimeFailed() {
    if (phase_ != Phase::WaitingForAd) return;
    ShowTimeUpPanel();
}

}  // namespace glint
