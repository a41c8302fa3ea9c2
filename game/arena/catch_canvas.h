#pragma once
// The screen of the catch mode (see mode_screen_shell.h for what exists so far).
#include "game/arena/mode_screen_shell.h"
#include "game/player/mode_index.h"

namespace glint {

class CatchCanvas : public ModeScreenShell<CatchCanvas, mode::kCatch> {
public:
    static void Bind(Binder<CatchCanvas>& b) { BindShell(b); }
};

}  // namespace glint
