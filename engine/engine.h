#pragma once
// The engine as a whole: what a program calls once at start, before its first world loads a
// scene (and before the game registers its own components).

namespace glint {

// Registers the engine's components (Animator, AudioSource, NavAgent, TriggerVolume, Block,
// MeshRenderer, Camera and the widgets), installs the scene and template reader, and has every
// world make the systems that take part in scene loads (the navigation mesh).
void RegisterEngineComponents();

}  // namespace glint
