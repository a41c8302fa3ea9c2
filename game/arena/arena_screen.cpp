#include "game/arena/arena_screen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "game/ads/after_level_ad_inter.h"
#include "game/ads/inter_add_time.h"
#include "game/ads/inter_dummy.h"
#include "game/ads/rewarded_ad_double_coins.h"
#include "game/arena/arena_rivals.h"
#include "game/arena/modes_time.h"
#include "game/menus/progress_record.h"
#include "game/player/audio_manager.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"

namespace glint {

namespace {

void Show(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

void SetText(const Handle<TextLabel>& label, std::string text) {
    if (TextLabel* t = label.get()) t->SetText(std::move(text));
}

template <class T>
const T* At(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

int Clamp32(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// "RequiredEXP" after a level-up from level `level`: the first two levels come quickly, then
// each band of ten levels asks for more.
int RequiredExpAfter(int level) {
    if (level == 1) return 25;
    if (level == 2) return 40;
    const long long next = static_cast<long long>(level) + 1;
    if (next < 10) return 50;
    if (next < 20) return 65;
    if (next > 29) return 100;
    return 80;
}

bool NetworkReachable(World& world) { return world.network() != Reachability::NotReachable; }

constexpr const char* kMainMenu = "Main Menu";

}  // namespace

ArenaScreen::ArenaScreen(int modeIndex) : mode_(ArenaModeOf(modeIndex)) {
    ChoosenMode = mode_.ownListPosition;
}

void ArenaScreen::EnterArena() {
    AudioManager::DestroyLiveInstance();
    if (PlayerController* player = PlayerController::instance.get())
        player->ModeIndex = mode_.modeIndex;
}

void ArenaScreen::OnFirstFrame() {
    if (mode_.scored) UpdateScores();
    StartRepeatingCalls();
    UpdateMuteBtnVisual();
    UpdateUIComponents();
    RecountDiamonds();
    AudioOutput(world()).SetMasterVolume(static_cast<float>(ReadMute(world().store())));
}

void ArenaScreen::OnFrame() {
    if (offerUp_) ShowOfferSeconds();
}

void ArenaScreen::OnAppBackground(bool inBackground) {
    const bool playing = PlayingCanvas && PlayingCanvas->activeSelf() && !completed_;
    if (inBackground && playing) PauseButton();
}

// ---- Scoring -------------------------------------------------------------------------------

float* ArenaScreen::ScoreOf(int i) {
    switch (i) {
        case 0:
            return &Ch0Score;
        case 1:
            return &Ch1Score;
        case 2:
            return &Ch2Score;
        case 3:
            return &Ch3Score;
        default:
            return nullptr;
    }
}

float ArenaScreen::Score(int i) const {
    float* s = const_cast<ArenaScreen*>(this)->ScoreOf(i);
    return s ? *s : 0.0f;
}

TextLabel* ArenaScreen::ScoreTextOf(int i) {
    switch (i) {
        case 0:
            return Ch0TXT.get();
        case 1:
            return Ch1TXT.get();
        case 2:
            return Ch2TXT.get();
        case 3:
            return Ch3TXT.get();
        default:
            return nullptr;
    }
}

void ArenaScreen::AddScore(int CharacterIndex) {
    if (mode_.scored) {
        if (float* s = ScoreOf(CharacterIndex)) *s += 1.0f;
        UpdateScores();
    } else {
        WinnerIndex = CharacterIndex;
    }
    RemainingDiamonds = Clamp32(static_cast<long long>(RemainingDiamonds) - 1);
    SetDiamondsText();
    if (mode_.lastDiamondCompletes && RemainingDiamonds <= 0) {
        LevelCompleted();
        if (ModesTime* clock = ModesTime::instance.get()) clock->StopTimer();
    }
}

// The displayed score is the diamond count: the offsets never reach one half.
void ArenaScreen::UpdateScores() {
    for (int i = 0; i < 4; ++i)
        if (TextLabel* t = ScoreTextOf(i)) t->SetText(std::to_string(std::lround(*ScoreOf(i))));
}

void ArenaScreen::UpdateRanking() {
    ScoreSortingList = {Ch0Score, Ch1Score, Ch2Score, Ch3Score};
    std::sort(ScoreSortingList.begin(), ScoreSortingList.end(), std::greater<float>());
    for (int i = 0; i < 4; ++i) {
        const auto first = std::find(ScoreSortingList.begin(), ScoreSortingList.end(), *ScoreOf(i));
        const int rank = static_cast<int>(first - ScoreSortingList.begin());
        const Handle<GameObject>* row = At(CharactersContainers, i);
        const Vec2* slot = At(RanksPos, rank);
        if (!row || !slot || !*row) continue;
        if (Widget* w = (*row)->GetComponent<Widget>()) w->position = *slot;
    }
}

void ArenaScreen::RecountDiamonds() {
    int n = 0;
    for (GameObject* d : world().FindAllWithTag("Diamond")) n += !d->destroyPending();
    RemainingDiamonds = n;
    SetDiamondsText();
}

void ArenaScreen::SetDiamondsText() { SetText(DiamondText, std::to_string(RemainingDiamonds)); }

// The player is the character of the stored skin. Without scores (one diamond) the player is
// first when it took the diamond and last otherwise.
int ArenaScreen::PlayerRank() {
    const int skin = ReadSkinNum(world().store());
    if (!mode_.scored) return skin == WinnerIndex ? 0 : 3;
    ScoreSortingList = {Ch0Score, Ch1Score, Ch2Score, Ch3Score};
    std::sort(ScoreSortingList.begin(), ScoreSortingList.end(), std::greater<float>());
    const auto first = std::find(ScoreSortingList.begin(), ScoreSortingList.end(), *ScoreOf(skin));
    return static_cast<int>(first - ScoreSortingList.begin());
}

void ArenaScreen::RankToEXP() {
    const int rank = PlayerRank();
    if (const Handle<GameObject>* badge = At(RankingVisuals, rank)) Show(*badge, true);
    const int* exp = At(EXPAccordingToRank, rank);
    GainedEXP = exp ? *exp : 0;
    SetText(FinishExpText, std::to_string(GainedEXP));
}

void ArenaScreen::IncreaseExp(int EXPToAdd) {
    SettingsStore& store = world().store();
    const int level = store.GetInt(keys::kEXPLevel);
    const int current = store.GetInt(keys::kCurrentEXP);
    const int required = store.GetInt(keys::kRequiredEXP);
    if (EXPToAdd < static_cast<long long>(required) - current) {
        AddToStored(store, keys::kCurrentEXP, EXPToAdd);
        return;
    }
    // One level at most: a surplus that already reaches the next requirement waits for the
    // next award (even of 0).
    AddToStored(store, keys::kCurrentEXP, Clamp32(static_cast<long long>(EXPToAdd) - required));
    AddToStored(store, keys::kEXPLevel, 1);
    store.SetInt(keys::kRequiredEXP, RequiredExpAfter(level));
}

void ArenaScreen::RewardDouble() {
    SetText(FinishExpText, std::to_string(Clamp32(2LL * GainedEXP)));
    IncreaseExp(GainedEXP);
}

// ---- Sound and pause -----------------------------------------------------------------------

void ArenaScreen::MuteButton() {
    SettingsStore& store = world().store();
    store.SetInt(keys::kMute, ReadMute(store) == 1 ? 0 : 1);
    AudioOutput(world()).SetMasterVolume(static_cast<float>(ReadMute(store)));
    UpdateMuteBtnVisual();
}

void ArenaScreen::UpdateMuteBtnVisual() {
    GameObject* button = MuteBTN.get();
    const std::string* picture = At(MuteVisuals, ReadMute(world().store()));
    if (!button || !picture) return;
    if (Button* b = button->GetComponent<Button>())
        b->picture = *picture;
    else if (Image* i = button->GetComponent<Image>())
        i->picture = *picture;
}

void ArenaScreen::PauseButton() {
    world().SetTimeScale(0.0f);
    Show(PlayingCanvas, false);
    Show(PauseCanvas, true);
}

void ArenaScreen::ContinueButton() {
    world().SetTimeScale(1.0f);
    Show(PauseCanvas, false);
    Show(PlayingCanvas, true);
}

void ArenaScreen::PauseHomeButton() {
    world().SetTimeScale(1.0f);
    if (AfterLevelAdINTER* ad = AfterLevelAdINTER::instance.get()) ad->ShowVideoAd();
    world().LoadScene(kMainMenu);
}

void ArenaScreen::HomeButton() { world().LoadScene(kMainMenu); }

// ---- Power-ups -----------------------------------------------------------------------------

void ArenaScreen::UpdateUIComponents() {
    SetText(SpeedText, std::to_string(SpeedCounter));
    if (mode_.hasJump) SetText(JumpText, std::to_string(JumpCounter));
}

void ArenaScreen::SpeedPowerUp() {
    PlayerController* player = PlayerController::instance.get();
    if (SpeedCounter <= 0 || !player) return;
    player->IncreaseSpeedPowerUp();
    --SpeedCounter;
    UpdateUIComponents();
}

void ArenaScreen::JumpPowerUp() {
    PlayerController* player = PlayerController::instance.get();
    if (!mode_.hasJump || JumpCounter <= 0 || !player) return;
    player->SuperJumpPowerUp();
    --JumpCounter;
    UpdateUIComponents();
}

void ArenaScreen::PWRUPButtonsOFF() {
    Show(SpeedButton, false);
    if (mode_.hasJump) Show(JumpButton, false);
}

void ArenaScreen::PWRUPButtonsON() {
    Show(SpeedButton, true);
    if (mode_.hasJump) Show(JumpButton, true);
}

void ArenaScreen::PowerUpButtons(bool shown) {
    if (shown)
        PWRUPButtonsON();
    else
        PWRUPButtonsOFF();
}

void ArenaScreen::AddPowerUps(float RewardTime) {
    ++SpeedCounter;
    if (mode_.hasJump) ++JumpCounter;
    UpdateUIComponents();
    if (RewardTime == mode_.mapMark) ActivateMap();
}

// Once shown, the minimap stays for the rest of the match.
void ArenaScreen::ActivateMap() {
    Show(MapBTN, false);
    Show(MiniMap, true);
    UpdateUIComponents();
}

// The super jump halts the clock for its length. A jump that ends after the match is over
// leaves the clock halted, so it never runs on to a second time-up behind the completion panel.
void ArenaScreen::HaltClock(bool halted) {
    ModesTime* clock = ModesTime::instance.get();
    if (!clock) return;
    if (halted)
        clock->StopTimer();
    else if (!completed_)
        clock->ResumeTimer();
}

// ---- Stopping and resuming the arena -------------------------------------------------------

void ArenaScreen::ForEachRival(void (ArenaRival::*step)()) {
    for (const char* tag : {"Enemy", "Friend"})
        for (GameObject* o : world().FindAllWithTag(tag))
            if (ArenaRival* rival = mode_.rivalOn(*o)) (rival->*step)();
}

void ArenaScreen::StartRepeatingCalls() {
    for (const char* call : mode_.repeatingCalls)
        if (call) InvokeRepeating(call, 0.0f, kRankingPeriod);
}

// The arena stands still from here on: rivals, repeating calls, the character and the camera;
// the character turns round and cheers, whatever its rank. The offer's stop and the
// completion's come one after the other without play in between: the arena is stopped once.
void ArenaScreen::EndLevel() {
    if (arenaStopped_) return;
    arenaStopped_ = true;
    ForEachRival(&ArenaRival::StopEnemy);
    if (mode_.stopAfterRivals) mode_.stopAfterRivals(world());
    for (const char* call : mode_.repeatingCalls)
        if (call) CancelInvoke(call);
    PlayerController* player = PlayerController::instance.get();
    if (player) player->StopMovement();
    if (CameraController* cam = CameraController::Instance.get()) cam->StopCameraFollow();
    if (player) player->PlayWinningAnim();
    if (mode_.stopLast) mode_.stopLast(world());
}

void ArenaScreen::ResumeLevel() {
    arenaStopped_ = false;
    ForEachRival(&ArenaRival::ResumeEnemy);
    if (mode_.resumeAfterRivals) mode_.resumeAfterRivals(world());
    StartRepeatingCalls();
    if (CameraController* cam = CameraController::Instance.get()) cam->ResumeCameraFollow();
    if (mode_.resumeLast) mode_.resumeLast(world());
}

// ---- Time-up, extra time and completion ----------------------------------------------------

void ArenaScreen::TimeUsIp() {
    if (completed_) return;
    if (CanContinue)
        StartRoutine("AddTimeOfferOrder");
    else
        LevelCompleted();
}

Routine ArenaScreen::AddTimeOfferOrder() {
    Show(PlayingCanvas, false);
    Show(IncreaseTimeCanvas, true);
    offerUp_ = true;
    offerEndsAt_ = world().time() + kOfferSeconds;
    ShowOfferSeconds();
    EndLevel();
    co_await WaitSeconds(kOfferSeconds);
    LevelCompleted();
}

void ArenaScreen::ShowOfferSeconds() {
    const float left =
        std::clamp(static_cast<float>(offerEndsAt_ - world().time()), 0.0f, kOfferSeconds);
    SetText(OfferSecondsText, std::to_string(static_cast<int>(std::ceil(left))));
    if (Image* ring = OfferRing.get()) ring->fillAmount = left / kOfferSeconds;
}

// Without network, or with no ad ready to show, the tap does nothing: the offer stays up and
// completes the match when its time runs out, so the screen never stands without a panel.
void ArenaScreen::AddTimeBTN() {
    if (!offerUp_ || !NetworkReachable(world())) return;
    INTERAddTime* ad = INTERAddTime::instance.get();
    if (!ad || !ad->CanShowVideoAd()) return;
    StopRoutine("AddTimeOfferOrder");
    offerUp_ = false;
    CanContinue = false;
    Show(IncreaseTimeCanvas, false);
    awaitingExtraTime_ = true;
    ad->ShowVideoAd();
}

// The add-time ad closed: exactly one more minute of play.
void ArenaScreen::RewardTime() {
    if (!awaitingExtraTime_ || completed_) return;
    awaitingExtraTime_ = false;
    if (ModesTime* clock = ModesTime::instance.get()) clock->AddOneMinuite();
    Show(PlayingCanvas, true);
    Show(IncreaseTimeCanvas, false);
    if (PlayerController* player = PlayerController::instance.get()) player->ContinuePlaying();
    ResumeLevel();
}

// The add-time ad could not be shown after all: the match ends as if the offer had run out.
void ArenaScreen::RewardTimeFailed() {
    if (!awaitingExtraTime_ || completed_) return;
    awaitingExtraTime_ = false;
    LevelCompleted();
}

// Runs once a match: a last diamond taken during the offer, or a second pickup in the frame of
// the last one, does not award the experience again.
void ArenaScreen::LevelCompleted() {
    if (completed_) return;
    completed_ = true;
    StopRoutine("AddTimeOfferOrder");
    offerUp_ = false;
    EndLevel();
    RankToEXP();
    IncreaseExp(GainedEXP);
    Show(PlayingCanvas, false);
    Show(IncreaseTimeCanvas, false);
    Show(CompletedCanvas, true);
    StartRoutine("WinningInterAd");
}

Routine ArenaScreen::WinningInterAd() {
    co_await WaitSeconds(kInterAdSeconds);
    if (AfterLevelAdINTER* ad = AfterLevelAdINTER::instance.get()) ad->ShowVideoAd();
}

// The double-reward ad, once a match: the button goes at the first tap, and with no ad ready
// the placement only starts loading one, so the chance is gone, as on the classic screen.
void ArenaScreen::DoubleRewardsBTN() {
    Show(DoubleExpBTN, false);
    if (RewardedAdDoubleCoins* ad = RewardedAdDoubleCoins::instance.get()) ad->ShowVideoAd();
}

// ---- The next match ------------------------------------------------------------------------

void ArenaScreen::NextButton() {
    SettingsStore& store = world().store();
    if (ReadSingleMode(store)) ChoosenMode = world().random().Range(0, ReadUnlockedModes(store));
    const std::string* shown = At(DisplayNames, ChoosenMode);
    SetText(NextLevelText, kNextOneIs + (shown ? *shown : std::string()));
    const std::string* stem = At(ModesNames, ChoosenMode);
    LevelString = stem ? *stem : std::string();
    Show(CompletedCanvas, false);
    Show(PlayingCanvas, false);
    Show(IncreaseTimeCanvas, false);
    Show(PauseCanvas, false);
    Show(NextCanvas, true);
}

// Without network the tap does nothing; the player can still answer no.
void ArenaScreen::ChooseYesForDummy() {
    if (!NetworkReachable(world())) return;
    if (INTERDummy* ad = INTERDummy::instance.get()) ad->ShowVideoAd();
}

void ArenaScreen::DummyRewardSuccess() {
    world().store().SetInt(keys::kSpawnDummy, 1);
    OpenModedLevel();
}

void ArenaScreen::ChooseNoForDummy() {
    world().store().SetInt(keys::kSpawnDummy, 0);
    OpenModedLevel();
}

// One of the mode's four arenas, drawn at random.
void ArenaScreen::OpenModedLevel() {
    if (LevelString.empty()) {
        const std::string* stem = At(ModesNames, ChoosenMode);
        if (stem) LevelString = *stem;
    }
    const int variant = world().random().Range(1, 5);
    world().LoadScene(LevelString + std::to_string(variant));
}

}  // namespace glint
