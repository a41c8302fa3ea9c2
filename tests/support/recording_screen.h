#pragma once
// A recording double of the screen of a kind of play: it registers itself as the screen of
// `mode` (and tells the player character, as a real screen does at its creation) and notes
// every call it receives, so tests of the player character, the timers and the ad placements
// can check what they asked of "the screen of this mode" without the real screens.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/player/play_screen.h"

namespace glint::test {

class RecordingScreen : public Component, public PlayScreen {
public:
    static void Bind(Binder<RecordingScreen>& b);
    void OnCreate() override;

    void AddScore(int characterIndex) override;
    void PowerUpButtons(bool shown) override;
    bool OffersSuperJump() const override { return jump; }
    void HaltClock(bool halted) override;
    void TimeUsIp() override;
    void AddPowerUps(float rewardTime) override;
    void RewardTime() override;
    void RewardTimeFailed() override;
    void DummyRewardSuccess() override;
    void DoubleReward() override;

    int mode = 0;      // the ModeIndex it stands in for
    bool jump = true;  // whether the super jump uses this screen
    std::vector<std::string> calls;
};

}  // namespace glint::test
