#include "game/arena/arena_screen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "game/ads/inter_dummy.h"
#include "game/ads/rewarded_ad_double_coins.h"
#include "game/arena/arena_rivals.h"
#include "game/arena/modes_time.h"
#include "game/common/match_chooser.h"
#include "game/common/progress_record.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"

namespace glint {

namespace {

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

}  // namespace

ArenaScreen::ArenaScreen(int modeIndex) : PlayFlow(kOfferSeconds), mode_(ArenaModeOf(modeIndex)) {
    ChoosenMode = mode_.listPosition;
}

void ArenaScreen::EnterArena() {
    StartPlay(mode_.modeIndex);
    if (PlayerController* player = PlayerController::instance(world()))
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
        if (ModesTime* clock = ModesTime::instance(world())) clock->StopTimer();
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

// ---- Power-ups -----------------------------------------------------------------------------

// As on the classic screen, a power-up button with nothing left stays on screen, greyed;
// tapping it does nothing.
void ArenaScreen::UpdateUIComponents() {
    auto count = [](const Handle<TextLabel>& text, const Handle<GameObject>& button, int n) {
        SetText(text, std::to_string(n));
        if (GameObject* o = button.get())
            if (Button* b = o->GetComponent<Button>()) b->interactable = n > 0;
    };
    count(SpeedText, SpeedButton, SpeedCounter);
    if (mode_.hasJump) count(JumpText, JumpButton, JumpCounter);
}

void ArenaScreen::SpeedPowerUp() {
    PlayerController* player = PlayerController::instance(world());
    if (SpeedCounter <= 0 || !player) return;
    player->IncreaseSpeedPowerUp();
    --SpeedCounter;
    UpdateUIComponents();
}

void ArenaScreen::JumpPowerUp() {
    PlayerController* player = PlayerController::instance(world());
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
    ShowMap();
    UpdateUIComponents();
}

// ---- Stopping and resuming the arena -------------------------------------------------------

void ArenaScreen::ForEachRival(void (ArenaRival::*step)()) {
    for (const char* tag : {"Enemy", "Friend"})
        for (GameObject* o : world().FindAllWithTag(tag))
            if (ArenaRival* rival = mode_.rivalOn(*o)) (rival->*step)();
}

// The mode's repeating calls, by the members its names are bound to: the ranking, then the
// recount.
void ArenaScreen::StartRepeatingCalls() {
    if (mode_.repeatingCalls[0]) InvokeRepeating(&ArenaScreen::UpdateRanking, 0.0f, kRankingPeriod);
    if (mode_.repeatingCalls[1])
        InvokeRepeating(&ArenaScreen::RecountDiamonds, 0.0f, kRankingPeriod);
}

// The arena stands still from here on: rivals, repeating calls, the character and the camera;
// the character turns round and cheers, whatever its rank. The offer's stop and the
// completion's come one after the other without play in between: the arena is stopped once.
void ArenaScreen::EndLevel() {
    if (arenaStopped_) return;
    arenaStopped_ = true;
    ForEachRival(&ArenaRival::StopEnemy);
    if (mode_.stopAfterRivals) mode_.stopAfterRivals(world());
    CancelInvoke(&ArenaScreen::UpdateRanking);
    CancelInvoke(&ArenaScreen::RecountDiamonds);
    PlayerController* player = PlayerController::instance(world());
    if (player) player->StopMovement();
    if (CameraController* cam = CameraController::Instance(world())) cam->StopCameraFollow();
    if (player) player->PlayWinningAnim();
    if (mode_.stopLast) mode_.stopLast(world());
}

void ArenaScreen::ResumeLevel() {
    arenaStopped_ = false;
    ForEachRival(&ArenaRival::ResumeEnemy);
    if (mode_.resumeAfterRivals) mode_.resumeAfterRivals(world());
    StartRepeatingCalls();
    if (CameraController* cam = CameraController::Instance(world())) cam->ResumeCameraFollow();
    if (mode_.resumeLast) mode_.resumeLast(world());
}

// ---- Time-up, extra time and completion ----------------------------------------------------

void ArenaScreen::TimeUsIp() {
    if (completed()) return;
    if (CanContinue)
        OfferStarted(StartRoutine(&ArenaScreen::AddTimeOfferOrder));
    else
        LevelCompleted();
}

Routine ArenaScreen::AddTimeOfferOrder() {
    Show(PlayingCanvas, false);
    Show(IncreaseTimeCanvas, true);
    EndLevel();
    co_await WaitSeconds(kOfferSeconds);
    LevelCompleted();
}

// Without network, or with no ad ready to show, the tap does nothing: the offer stays up and
// completes the match when its time runs out, so the screen never stands without a panel.
void ArenaScreen::AddTimeBTN() { TakeOfferForAd(); }

// The add-time ad closed: exactly one more minute of play.
void ArenaScreen::RewardTime() {
    if (!Is(PlayPhase::AdShowing)) return;
    Enter(PlayPhase::Playing);
    if (ModesTime* clock = ModesTime::instance(world())) clock->AddOneMinuite();
    Show(PlayingCanvas, true);
    Show(IncreaseTimeCanvas, false);
    if (PlayerController* player = PlayerController::instance(world())) player->ContinuePlaying();
    ResumeLevel();
}

// The add-time ad could not be shown after all: the match ends as if the offer had run out.
void ArenaScreen::RewardTimeFailed() {
    if (!Is(PlayPhase::AdShowing)) return;
    LevelCompleted();
}

// Runs once a match: a last diamond taken during the offer, or a second pickup in the frame of
// the last one, does not award the experience again.
void ArenaScreen::LevelCompleted() {
    if (completed()) return;
    Enter(PlayPhase::Completed);
    EndOffer();
    EndLevel();
    RankToEXP();
    IncreaseExp(GainedEXP);
    Show(PlayingCanvas, false);
    Show(IncreaseTimeCanvas, false);
    Show(CompletedCanvas, true);
    StartRoutine(&ArenaScreen::WinningInterAd);
}

Routine ArenaScreen::WinningInterAd() {
    co_await WaitSeconds(kInterAdSeconds);
    ShowAfterLevelAd();
}

// The double-reward ad, once a match: the button goes at the first tap, and with no ad ready
// the placement only starts loading one, so the chance is gone, as on the classic screen.
void ArenaScreen::DoubleRewardsBTN() {
    Show(DoubleExpBTN, false);
    if (RewardedAdDoubleCoins* ad = RewardedAdDoubleCoins::instance(world())) ad->ShowVideoAd();
}

// ---- The next match ------------------------------------------------------------------------

void ArenaScreen::NextButton() {
    ChoosenMode = MatchChooser(world().store(), world().random()).NextMode(ChoosenMode);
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
    if (INTERDummy* ad = INTERDummy::instance(world())) ad->ShowVideoAd();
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
    const int variant = MatchChooser(world().store(), world().random()).Variant();
    Leave(MatchChooser::SceneName(LevelString, variant));
}

}  // namespace glint
