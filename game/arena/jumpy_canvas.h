#pragma once
// The screen of the jumpy-diamonds mode (see mode_screen_shell.h for what exists so far).
#include "game/arena/mode_screen_shell.h"
#include "game/player/mode_index.h"

namespace glint {

class JumpyCanvas : public ModeScreenShell<JumpyCanvas, mode::kJumpy> {
public:
    static void Bind(Binder<JumpyCanvas>& b) { BindShell(b); }
};

}  // namespace glint
