#pragma once
// The screen of the collect-diamonds mode (see mode_screen_shell.h for what exists so far).
#include "game/arena/mode_screen_shell.h"
#include "game/player/mode_index.h"

namespace glint {

class CollectDiamondsCanvas
    : public ModeScreenShell<CollectDiamondsCanvas, mode::kCollectDiamonds> {
public:
    static void Bind(Binder<CollectDiamondsCanvas>& b) { BindShell(b); }
};

}  // namespace glint
