#pragma once
// The order in which the player's set-up runs its creation callbacks within a scene load,
// whatever the order of the scene file: the start point is drawn first, then the character is
// created on it, and only then do the screens and rules (order 0) start, so they always find
// the registered player character.
namespace glint::creation {

inline constexpr int kStartPosition = -200;  // PlayerPosRandomizer
inline constexpr int kCharacter = -100;      // CharacterSkinManager

}  // namespace glint::creation
