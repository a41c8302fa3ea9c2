#pragma once
// The screen of the running kind of play, as the player character, the match timer and the ad
// placements reach it: the classic level screen (ModeIndex 0) and the five arena mode screens
// (1 to 5) implement this interface, and ScreenForMode() is the one place that maps a ModeIndex
// to its screen. A caller that needs "the screen of this mode" asks ScreenForMode and never
// switches on ModeIndex itself.
//
// Each operation names what the caller wants; the screen maps it onto its own operation (the
// classic screen's PWRUPButtonON is the arena screens' PWRUPButtonsON, and so on). Operations a
// kind of screen does not have do nothing there.
#include "engine/core/handle.h"

namespace glint {
class World;
}

namespace glint {

class PlayScreen {
public:
    virtual ~PlayScreen() = default;

    // A diamond taken by the character `characterIndex` (arena modes).
    virtual void AddScore(int /*characterIndex*/) {}
    // Hides or shows the power-up buttons while a power-up effect runs.
    virtual void PowerUpButtons(bool shown) = 0;
    // Whether the super jump hides this screen's buttons and halts its clock; the one-diamond
    // mode has no jump and leaves both alone.
    virtual bool OffersSuperJump() const { return true; }
    // Halts or releases the screen's clock for the length of the super jump.
    virtual void HaltClock(bool /*halted*/) {}
    // The match clock reached zero (arena modes).
    virtual void TimeUsIp() {}
    // A periodic reward of the match clock at the mark `rewardTime` (arena modes).
    virtual void AddPowerUps(float /*rewardTime*/) {}
    // The add-time ad closed: the extra time is granted.
    virtual void RewardTime() {}
    // The add-time ad the player asked for could not be shown, or never reported closing: the
    // offer ends as if its wait had run out, so the screen never stays without a panel.
    virtual void RewardTimeFailed() {}
    // The dummy ad closed: the next match gets the dummy (arena modes).
    virtual void DummyRewardSuccess() {}
    // The double-reward ad was earned: coins (classic) or experience (arena) are paid again.
    virtual void DoubleReward() {}
};

// Registers `screen` as its world's screen of `modeIndex` if none is registered or the
// registered one no longer exists (with its scene). `life` is the screen's own component.
void ClaimScreen(World& world, int modeIndex, const Tracked& life, PlayScreen& screen);
template <class S>
void ClaimScreen(int modeIndex, S* self) {
    ClaimScreen(self->world(), modeIndex, *self, *self);
}

// The world's live screen of the mode, or nullptr (no such screen in this scene, or a
// ModeIndex outside 0 to 5).
PlayScreen* ScreenForMode(const World& world, int modeIndex);

}  // namespace glint
