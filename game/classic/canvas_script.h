#pragma once
// The classic level screen.
//
// So far only its creation steps and what the player character calls exist; the panels,
// buttons and flows come with the classic level screen. Operations still to be written note
// their call in `calls`.
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace glint {

class CanvasScript : public Component {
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

    int CollectedCoinsInLevel = 0;

    std::vector<std::string> calls;
};

}  // namespace glint
