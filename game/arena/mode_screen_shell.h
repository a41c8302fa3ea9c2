#pragma once
// What the five arena mode screens share so far: their creation steps and the calls the player
// character makes. Each screen is its own class (one per mode, each with its own `Instance`);
// scores, panels and the match flow come with the mode screens.
#include "engine/scene/component.h"
#include "game/player/play_screen.h"

namespace glint {

// The creation steps every mode screen shares: the menu music stops and the player character
// learns the kind of play.
void EnterArenaScreen(int modeIndex);
// Halts or releases the match clock (the super jump).
void HaltMatchClock(bool halted);

template <class Screen, int kModeIndex>
class ModeScreenShell : public Component, public PlayScreen {
public:
    static inline Handle<Screen> Instance;

    void OnCreate() override {
        ClaimInstance(Instance, static_cast<Screen*>(this));
        ClaimScreen(kModeIndex, static_cast<Screen*>(this));
        EnterArenaScreen(kModeIndex);
    }

    // To do: one diamond taken by the character `CharacterIndex`.
    void AddScore(int /*CharacterIndex*/) override {}
    // To do: show or hide the power-up buttons.
    void PWRUPButtonsON() {}
    void PWRUPButtonsOFF() {}

    void PowerUpButtons(bool shown) override {
        if (shown)
            PWRUPButtonsON();
        else
            PWRUPButtonsOFF();
    }
    void HaltClock(bool halted) override { HaltMatchClock(halted); }

protected:
    static void BindShell(Binder<Screen>& b) {
        b.operation("AddScore", &Screen::AddScore);
        b.operation("PWRUPButtonsON", &Screen::PWRUPButtonsON);
        b.operation("PWRUPButtonsOFF", &Screen::PWRUPButtonsOFF);
    }
};

}  // namespace glint
