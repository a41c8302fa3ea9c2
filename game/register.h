#pragma once

namespace glint {

// Registers every component class of the game with the engine's registry, so scene data can
// name them. Call once before the first scene loads (after RegisterEngineComponents).
void RegisterGameComponents();

}  // namespace glint
