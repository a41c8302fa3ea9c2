#pragma once
// The screen of the catch mode: moving diamonds keep coming and the match ends by time (see
// arena_screen.h).
#include "game/arena/arena_screen.h"
#include "game/common/mode_index.h"

namespace glint {

class CatchCanvas : public ArenaScreenOf<CatchCanvas, mode::kCatch> {};

}  // namespace glint
