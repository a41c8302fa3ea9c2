#pragma once
// Checks for play screens on phones held either way: every shown button of a scene stays on the
// screen and no two overlap, so a thumb on one never presses another.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace glint::test {

// The screens the play scenes are checked on: landscape and upright, 16:9, 4:3 and 19.5:9.
const std::vector<Vec2>& PhoneScreens();

// Loads `scene` (from the game's assets) on a screen of `pixels`, runs two frames and reports
// every button off the screen or overlapping another; `minButtons` guards against a scene that
// shows nearly nothing.
void ExpectButtonsOnScreenAndApart(const std::string& scene, Vec2 pixels, size_t minButtons);

}  // namespace glint::test
