#pragma once
// The screen of the one-diamond mode: a single diamond at a random place; whoever takes it wins. No
// scores and no super jump (see arena_screen.h).
#include "game/arena/arena_screen.h"
#include "game/common/mode_index.h"

namespace glint {

class OneDiamondCanvas : public ArenaScreenOf<OneDiamondCanvas, mode::kOneDiamond> {};

}  // namespace glint
