#pragma once
// A small synthesiser for sounds made in code: notes with an envelope on a few wave shapes,
// bell-like tones from decaying partials, and a final scale-and-fade. Clips are mono float
// samples at kAudioSampleRate.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/audio/mixer.h"

namespace glint::synth {

inline constexpr double kRate = kAudioSampleRate;

double MidiToHz(int note);

// Attack, then exponential decay towards a sustain level while the note is held, then a
// linear release to silence.
struct Envelope {
    double attack;   // seconds to full level
    double decay;    // time constant of the fall from full to sustain, seconds
    double sustain;  // level while held, 0..1
    double release;  // seconds from the note's end to silence
    double At(double t, double held) const;
};

enum class Wave { Sine, Triangle, SoftSquare, WarmSine };

// One cycle of the wave at phase p (in cycles). The square is built from its first odd
// harmonics only, so it stays soft and free of aliasing.
double WaveAt(Wave wave, double p);

// Adds a note into `out` from `start` seconds; a tail that runs past the end of the clip
// wraps round to its beginning when `wrap` is set (for loops) and is cut otherwise.
void AddNote(std::vector<float>& out, double start, double held, double hz, double amp, Wave wave,
             const Envelope& env, bool wrap);

// A bell-like tone: sine partials, each decaying on its own (the higher, the faster).
struct Partial {
    double ratio, gain, decay;
};
void AddBell(std::vector<float>& out, double start, double hz, double amp,
             std::initializer_list<Partial> partials, double attack);

// Scales to the given peak, and fades the last `fadeSeconds` to silence so the end cannot
// click.
void Finish(std::vector<float>& clip, float peak, double fadeSeconds);

// A silent clip of `seconds`.
inline std::vector<float> Silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

}  // namespace glint::synth
