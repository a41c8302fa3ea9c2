#pragma once

namespace glint {

// Registers every component class of the game with the engine's registry, so scene data can
// name them, and the game's art with the engine's libraries (game/art/art.h). Call once before
// the first scene loads and before a window opens (after RegisterEngineComponents).
void RegisterGameComponents();

}  // namespace glint
