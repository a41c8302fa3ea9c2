#pragma once
// The arena match clock: it counts down from `MinutesLeft` minutes and 30 seconds, tells the
// screen of the mode being played when it reaches zero (TimeUsIp), and hands out a power-up
// reward at each mark of elapsed match time (AddPowerUps) while the device reports network
// access. It knows nothing of scores or rivals; the screens halt it when a match is won early
// and give it one more minute after an add-time ad, and the super jump halts it for the jump.
//
// Its countdown is the classic level timer's (game/player/countdown.h); what differs is the
// start (30 seconds in the first minute, not 60) and the rewards stepped after it.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/instances.h"
#include "engine/ui/widgets.h"
#include "game/player/play_session.h"

namespace glint {

class ModesTime : public Component, public PlayClock {
public:
    static void Bind(Binder<ModesTime>& b);
    static ModesTime* instance(const World& world) { return FindInstance<ModesTime>(world); }

    static constexpr float kStartSeconds = 30.0f;  // a match is MinutesLeft minutes and 30 s
    static constexpr const char* kRewardsAfter = "Power Ups After: ";
    static constexpr const char* kNoNetworkNotice = "Connect To The Internet to Recieve Rewards";

    void OnCreate() override;
    void OnFrame() override;

    // Ends the clock and hands over to the mode's screen.
    void TimeIsUp();
    void DisplayTime();
    void StopTimer() override { StopTime = true; }
    void ResumeTimer() override { StopTime = false; }
    // One more minute after time-up: the minutes become 1 (they are set, not added to) and the
    // clock runs again.
    void AddOneMinuite();

    Handle<TextLabel> TimerText;
    Handle<TextLabel> RewardText;  // the countdown to the next reward, or the no-network notice
    int MinutesLeft = 0;
    float SecondsLeft = kStartSeconds;
    float RewardSecondsCounter = 0.0f;  // match time elapsed while the clock ran
    float RewardDisplayCountdown = 0.0f;
    // Marks of elapsed match time at which a reward is due, ascending; used up from the front.
    std::vector<float> RewardingSeconds;
    bool StopTime = false;  // while true the clock and both reward counters stand still
    bool StopDisplayingRewardTimer = false;

private:
    void SendReward();
    void DisplayRewardTimer();
};

}  // namespace glint
