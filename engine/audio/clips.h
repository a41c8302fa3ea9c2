#pragma once
// The sound library: clips by name, made in code at first use (no sound files to ship or load).
// The game registers its sounds at start (game/art); AudioSource::clip names them.
#include <functional>
#include <string>
#include <vector>

namespace glint {

// Mono float samples at kAudioSampleRate (48 kHz).
using ClipMaker = std::function<std::vector<float>()>;

// Adds the clip `name`, made by `make` the first time it is played; registering a name again
// replaces it (a clip already made stays as it was). Register before sound starts.
void RegisterClip(const std::string& name, ClipMaker make);

// The named clip, made once and kept for the life of the program (the reference stays valid).
// An unknown name gives an empty clip, which plays as silence, and one warning per name. Safe
// from any thread.
const std::vector<float>& Clip(const std::string& name);

// Whether a clip of that name is registered.
bool HasClip(const std::string& name);

// The names registered, in registration order.
std::vector<std::string> ClipNames();

}  // namespace glint
