#pragma once
// The screen of the diamond-rain mode (see mode_screen_shell.h for what exists so far).
#include "game/arena/mode_screen_shell.h"
#include "game/player/mode_index.h"

namespace glint {

class RainDiamondsCanvas : public ModeScreenShell<RainDiamondsCanvas, mode::kDiamondRain> {
public:
    static void Bind(Binder<RainDiamondsCanvas>& b) { BindShell(b); }
};

}  // namespace glint
