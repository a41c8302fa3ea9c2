#pragma once
// The screen of the collect-diamonds mode: a fixed set of diamonds; the match is won when the last
// is taken, by whoever takes it (see arena_screen.h).
#include "game/arena/arena_screen.h"
#include "game/common/mode_index.h"

namespace glint {

class CollectDiamondsCanvas : public ArenaScreenOf<CollectDiamondsCanvas, mode::kCollectDiamonds> {
};

}  // namespace glint
