#pragma once
// The game's sounds, synthesised in code at first use (no sound files to ship or load).
//   "pickup"  a bright three-note chime, rising, about 0.35 s
//   "coin"    a short metallic two-step blip, about 0.22 s
//   "music"   the menu tune: 16 s at 120 beats a minute, melody over bass and off-beat
//             chords, made to loop without a seam
#include <string>
#include <vector>

namespace glint {

// The named clip as mono float samples at kAudioSampleRate (48 kHz), made once and kept for
// the life of the program (the reference stays valid). An unknown name gives an empty clip,
// which plays as silence, and one warning per name. Safe from any thread.
const std::vector<float>& Clip(const std::string& name);

// The names Clip knows.
const std::vector<std::string>& ClipNames();

}  // namespace glint
