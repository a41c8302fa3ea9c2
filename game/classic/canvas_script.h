#pragma once
// The classic level screen.
//
// So far only its creation steps and what the player character calls exist; the panels,
// buttons and flows come with the classic level screen.
#include "engine/scene/component.h"
#include "game/player/play_screen.h"

namespace glint {

class CanvasScript : public Component, public PlayScreen {
public:
    static void Bind(Binder<CanvasScript>& b);
    static inline Handle<CanvasScript> Instance;

    // Registers, silences the menu music and tells the player character it is in a classic
    // level.
    void OnCreate() override;

    // Banks the coin in the stored coins and counts it for this level (the texts come later).
    void CollectCoin();
    // To do: show or hide the MG, speed and jump buttons.
    void PWRUPButtonON();
    void PWRUPButtonOFF();

    // PlayScreen: the power-up buttons and the level timer for the speed boost and super jump.
    void PowerUpButtons(bool shown) override;
    void HaltClock(bool halted) override;

    int CollectedCoinsInLevel = 0;
};

}  // namespace glint
