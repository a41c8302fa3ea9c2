#pragma once
// The sound library: clips by name, made in code at first use (no sound files to ship or load).
// The game registers its sounds at start (game/art); AudioSource::clip names them.
#include <filesystem>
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

// Clips made once and kept (engine/core/kept_files.h): with a folder given, a clip is read
// from it when an earlier run kept it there, else made and kept there, and `kept` is called
// after each clip written. The folder must belong to one build of the program (a changed
// maker under the same name would otherwise be read as it was). An empty folder (the default)
// keeps nothing. Set it before sound starts.
void KeepClipsIn(std::filesystem::path dir, std::function<void()> kept);

// Whether a clip of that name is registered.
bool HasClip(const std::string& name);

// The names registered, in registration order.
std::vector<std::string> ClipNames();

}  // namespace glint
