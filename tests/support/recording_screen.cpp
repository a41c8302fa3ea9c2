/*
 * Stands in for a play screen by claiming a mode at creation and then writing each recorded call
 * as a line of text in `calls`, in order of arrival. Tests compare those lines, so their exact
 * wording matters.
 */
#include "support/recording_screen.h"

#include "engine/scene/field_codecs.h"
#include "game/player/player_controller.h"

namespace glint::test {

void RecordingScreen::Bind(Binder<RecordingScreen>& b) {
    b.field("mode", &RecordingScreen::mode);
    b.field("jump", &RecordingScreen::jump);
}

void RecordingScreen::OnCreate() {
    // `mode` must already hold its final value here, as it is used once for the claim. The player
    // is told only if it exists by now.
    ClaimScreen(mode, this);
    if (PlayerController* player = PlayerController::instance(world())) player->ModeIndex = mode;
}

void RecordingScreen::AddScore(int characterIndex) {
    calls.push_back("AddScore " + std::to_string(characterIndex));
}
void RecordingScreen::PowerUpButtons(bool shown) {
    calls.push_back(shown ? "PowerUpButtons on" : "PowerUpButtons off");
}
void RecordingScreen::HaltClock(bool halted) {
    calls.push_back(halted ? "HaltClock on" : "HaltClock off");
}
void RecordingScreen::TimeUsIp() { calls.push_back("TimeUsIp"); }
void RecordingScreen::AddPowerUps(float rewardTime) {
    // The cast drops the fraction, so 7.9 is noted as "AddPowerUps 7".
    calls.push_back("AddPowerUps " + std::to_string(static_cast<int>(rewardTime)));
}
void RecordingScreen::RewardTime() { calls.push_back("RewardTime"); }
void RecordingScreen::RewardTimeFailed() { calls.push_back("RewardTimeFailed"); }
void RecordingScreen::DummyRewardSuccess() { calls.push_back("DummyRewardSuccess"); }
void RecordingScreen::DoubleReward() { calls.push_back("DoubleReward"); }

}  // namespace glint::test
