#pragma once
// The screen of the diamond-rain mode: diamonds fall from the sky and the match ends by time (see
// arena_screen.h).
#include "game/arena/arena_screen.h"
#include "game/common/mode_index.h"

namespace glint {

class RainDiamondsCanvas : public ArenaScreenOf<RainDiamondsCanvas, mode::kDiamondRain> {};

}  // namespace glint
