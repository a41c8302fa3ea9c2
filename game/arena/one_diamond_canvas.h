#pragma once
// The screen of the one-diamond mode (see mode_screen_shell.h for what exists so far).
#include "game/arena/mode_screen_shell.h"
#include "game/player/mode_index.h"

namespace glint {

class OneDiamondCanvas : public ModeScreenShell<OneDiamondCanvas, mode::kOneDiamond> {
public:
    static void Bind(Binder<OneDiamondCanvas>& b) { BindShell(b); }
    // This mode has no jump button; its clock is never halted.
    bool OffersSuperJump() const override { return false; }
};

}  // namespace glint
