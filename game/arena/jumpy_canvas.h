#pragma once
// The screen of the jumpy-diamonds mode: hopping diamonds keep coming and the match ends by time
// (see arena_screen.h).
#include "game/arena/arena_screen.h"
#include "game/common/mode_index.h"

namespace glint {

class JumpyCanvas : public ArenaScreenOf<JumpyCanvas, mode::kJumpy> {};

}  // namespace glint
