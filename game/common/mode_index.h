#pragma once
// The kind of play of the running scene, as PlayerController::ModeIndex holds it. The screen of
// the scene writes it at its creation; pickups, power-ups, the match timer and the ad placements
// pick the screen to call by it.
namespace glint::mode {

inline constexpr int kClassic = 0;
inline constexpr int kCollectDiamonds = 1;
inline constexpr int kOneDiamond = 2;
inline constexpr int kCatch = 3;
inline constexpr int kDiamondRain = 4;
inline constexpr int kJumpy = 5;

}  // namespace glint::mode
