#pragma once
// What the five arena mode screens share so far: their creation steps and the calls the player
// character makes. Each screen is its own class (one per mode, each with its own `Instance`);
// scores, panels and the match flow come with the mode screens. Operations still to be written
// note their call in `calls`.
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace glint {

// The creation steps every mode screen shares: the menu music stops and the player character
// learns the kind of play.
void EnterArenaScreen(int modeIndex);

template <class Screen, int kModeIndex>
class ModeScreenShell : public Component {
public:
    static inline Handle<Screen> Instance;

    void OnCreate() override {
        ClaimInstance(Instance, static_cast<Screen*>(this));
        EnterArenaScreen(kModeIndex);
    }

    // To do: one diamond taken by the character `CharacterIndex`.
    void AddScore(int CharacterIndex) {
        calls.push_back("AddScore " + std::to_string(CharacterIndex));
    }
    // To do: show or hide the power-up buttons.
    void PWRUPButtonsON() { calls.push_back("PWRUPButtonsON"); }
    void PWRUPButtonsOFF() { calls.push_back("PWRUPButtonsOFF"); }

    std::vector<std::string> calls;

protected:
    static void BindShell(Binder<Screen>& b) {
        b.operation("AddScore", &Screen::AddScore);
        b.operation("PWRUPButtonsON", &Screen::PWRUPButtonsON);
        b.operation("PWRUPButtonsOFF", &Screen::PWRUPButtonsOFF);
    }
};

}  // namespace glint
