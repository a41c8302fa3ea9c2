#include "game/arena/modes_time.h"

#include "engine/scene/world.h"
#include "game/player/countdown.h"
#include "game/player/play_screen.h"
#include "game/player/player_controller.h"

namespace glint {

namespace {

// The screen of the mode being played, by the player character's ModeIndex; none without a
// player character or outside the arena modes.
PlayScreen* ArenaScreen(const World& world) {
    PlayerController* player = PlayerController::instance(world);
    if (!player || player->ModeIndex < mode::kCollectDiamonds || player->ModeIndex > mode::kJumpy)
        return nullptr;
    return ScreenForMode(world, player->ModeIndex);
}

}  // namespace

void ModesTime::Bind(Binder<ModesTime>& b) {
    b.field("TimerText", &ModesTime::TimerText);
    b.field("RewardText", &ModesTime::RewardText);
    b.field("MinutesLeft", &ModesTime::MinutesLeft);
    b.field("RewardingSeconds", &ModesTime::RewardingSeconds);
    b.operation("StopTimer", &ModesTime::StopTimer);
    b.operation("ResumeTimer", &ModesTime::ResumeTimer);
    b.operation("AddOneMinuite", &ModesTime::AddOneMinuite);
    b.operation("TimeIsUp", &ModesTime::TimeIsUp);
    b.operation("DisplayTime", &ModesTime::DisplayTime);
}

void ModesTime::OnCreate() {
    ClaimInstance(this);
    ClaimInstanceAs<PlayClock>(this);
    if (!RewardingSeconds.empty())
        RewardDisplayCountdown = RewardingSeconds.front() - RewardSecondsCounter;
}

// The frame step. While halted nothing moves and the texts stay as they are; while paused the
// frame time is 0, so the step runs without moving anything.
void ModesTime::OnFrame() {
    // The countdown, shared with the classic level timer; the frame of time-up runs on, so the
    // seconds end just below zero and the reward counters still move.
    const float dt = world().deltaTime();
    if (!StepCountdown(*this, dt)) return;
    RewardSecondsCounter += dt;
    RewardDisplayCountdown -= dt;
    if (RewardingSeconds.empty()) return;
    // At most one reward a frame: a second mark already passed comes on the next frame.
    if (RewardSecondsCounter >= RewardingSeconds.front()) SendReward();
    if (RewardDisplayCountdown <= 0.0f && !RewardingSeconds.empty())
        RewardDisplayCountdown = RewardingSeconds.front() - RewardSecondsCounter;
    DisplayRewardTimer();
}

void ModesTime::TimeIsUp() {
    StopTime = true;
    if (PlayScreen* screen = ArenaScreen(world())) screen->TimeUsIp();
}

void ModesTime::DisplayTime() {
    if (TimerText) TimerText->SetText(ClockText(MinutesLeft, SecondsLeft));
}

void ModesTime::AddOneMinuite() {
    MinutesLeft = 1;
    StopTime = false;
}

// A reward missed for lack of network is used up and never given later.
void ModesTime::SendReward() {
    if (RewardingSeconds.empty()) return;
    if (world().network() != Reachability::NotReachable) {
        if (PlayScreen* screen = ArenaScreen(world()))
            screen->AddPowerUps(RewardingSeconds.front());
        StopDisplayingRewardTimer = false;
    } else {
        if (RewardText) RewardText->SetText(kNoNetworkNotice);
        StopDisplayingRewardTimer = true;
    }
    RewardingSeconds.erase(RewardingSeconds.begin());
}

void ModesTime::DisplayRewardTimer() {
    if (StopDisplayingRewardTimer || !RewardText) return;
    RewardText->SetText(kRewardsAfter + std::to_string(static_cast<int>(RewardDisplayCountdown)));
}

}  // namespace glint
