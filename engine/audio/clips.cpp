#include "engine/audio/clips.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <set>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace glint {
namespace {

constexpr double kRate = kAudioSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double MidiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Attack, then exponential decay towards a sustain level while the note is held, then a
// linear release to silence.
struct Envelope {
    double attack;   // seconds to full level
    double decay;    // time constant of the fall from full to sustain, seconds
    double sustain;  // level while held, 0..1
    double release;  // seconds from the note's end to silence

    double At(double t, double held) const {
        auto body = [&](double u) {
            if (u < attack) return u / attack;
            return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
        };
        if (t < held) return body(t);
        const double r = 1.0 - (t - held) / release;
        return r > 0.0 ? body(held) * r : 0.0;
    }
};

enum class Wave { Sine, Triangle, SoftSquare, WarmSine };

// One cycle of the wave at phase p (in cycles). The square is built from its first odd
// harmonics only, so it stays soft and free of aliasing.
double WaveAt(Wave wave, double p) {
    const double x = kTwoPi * p;
    switch (wave) {
        case Wave::Sine:
            return std::sin(x);
        case Wave::Triangle: {
            const double f = p - std::floor(p);
            return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
        }
        case Wave::SoftSquare:
            return (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5 + std::sin(7 * x) / 7) *
                   0.8;
        case Wave::WarmSine:
            return std::sin(x) * 0.85 + std::sin(2 * x) * 0.25;
    }
    return 0.0;
}

// Adds a note into `out` from `start` seconds; a tail that runs past the end of the clip
// wraps round to its beginning when `wrap` is set (for loops) and is cut otherwise.
void AddNote(std::vector<float>& out, double start, double held, double hz, double amp, Wave wave,
             const Envelope& env, bool wrap) {
    const auto first = static_cast<std::size_t>(std::llround(start * kRate));
    const auto count = static_cast<std::size_t>((held + env.release) * kRate);
    const double phaseStep = hz / kRate;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = first + i;
        if (at >= out.size()) {
            if (!wrap) break;
            at %= out.size();
        }
        const double t = double(i) / kRate;
        out[at] += float(amp * env.At(t, held) * WaveAt(wave, phaseStep * double(i)));
    }
}

// A bell-like tone: sine partials, each decaying on its own (the higher, the faster).
struct Partial {
    double ratio, gain, decay;
};
void AddBell(std::vector<float>& out, double start, double hz, double amp,
             std::initializer_list<Partial> partials, double attack) {
    const auto first = static_cast<std::size_t>(std::llround(start * kRate));
    for (std::size_t at = first; at < out.size(); ++at) {
        const double t = double(at - first) / kRate;
        const double rise = t < attack ? t / attack : 1.0;
        double s = 0.0;
        for (const auto& p : partials) {
            s += p.gain * std::exp(-t / p.decay) * std::sin(kTwoPi * hz * p.ratio * t);
        }
        out[at] += float(amp * rise * s);
    }
}

// Scales to the given peak, and fades the last `fadeSeconds` to silence so the end cannot
// click.
void Finish(std::vector<float>& clip, float peak, double fadeSeconds) {
    const auto fade = std::min(clip.size(), static_cast<std::size_t>(fadeSeconds * kRate));
    for (std::size_t i = 0; i < fade; ++i) {
        clip[clip.size() - 1 - i] *= float(i) / float(fade);
    }
    float top = 0.0f;
    for (float s : clip) top = std::max(top, std::fabs(s));
    if (top > 0.0f) {
        for (float& s : clip) s *= peak / top;
    }
}

std::vector<float> MakePickup() {
    std::vector<float> clip(static_cast<std::size_t>(0.35 * kRate), 0.0f);
    // E6, G#6, B6: a rising major arpeggio, each note a little softer than the last.
    const double notes[] = {MidiToHz(88), MidiToHz(92), MidiToHz(95)};
    for (int i = 0; i < 3; ++i) {
        AddBell(clip, 0.05 * i, notes[i], 1.0 - 0.22 * i,
                {{1.0, 1.0, 0.09}, {1.004, 0.3, 0.09}, {2.0, 0.3, 0.045}, {3.0, 0.1, 0.025}},
                0.002);
    }
    Finish(clip, 0.8f, 0.03);
    return clip;
}

std::vector<float> MakeCoin() {
    std::vector<float> clip(static_cast<std::size_t>(0.22 * kRate), 0.0f);
    // B5 then E6, with the inharmonic partials of a struck metal bar.
    const std::initializer_list<Partial> bar = {
        {1.0, 1.0, 0.06}, {2.756, 0.45, 0.03}, {5.404, 0.2, 0.015}};
    std::vector<float> first(static_cast<std::size_t>(0.06 * kRate), 0.0f);
    AddBell(first, 0.0, MidiToHz(83), 0.9, bar, 0.001);
    Finish(first, 0.9f, 0.004);
    std::copy(first.begin(), first.end(), clip.begin());
    AddBell(clip, 0.06, MidiToHz(88), 1.0, bar, 0.001);
    Finish(clip, 0.7f, 0.02);
    return clip;
}

std::vector<float> MakeMusic() {
    constexpr double kBeat = 0.5;  // 120 beats a minute
    constexpr int kBars = 8;
    std::vector<float> clip(static_cast<std::size_t>(kBars * 4 * kBeat * kRate), 0.0f);

    // Melody: (beat, beats held, MIDI note).
    struct Note {
        double beat, length;
        int note;
    };
    const Note melody[] = {
        {0, .5, 72},  {.5, .5, 76},   {1, 1, 79},     {2, 1, 76},    {3, 1, 79},  // C
        {4, 1, 74},   {5, 1, 79},     {6, .5, 77},    {6.5, .5, 76}, {7, 1, 74},  // G
        {8, 1, 72},   {9, 1, 76},     {10, 1, 81},    {11, 1, 79},                // Am
        {12, 1, 77},  {13, .5, 76},   {13.5, .5, 74}, {14, 2, 72},                // F
        {16, .5, 76}, {16.5, .5, 79}, {17, 1, 84},    {18, .5, 83},  {18.5, .5, 81},
        {19, 1, 79},                                                // C
        {20, 1, 74},  {21, .5, 79},   {21.5, .5, 81}, {22, 2, 83},  // G
        {24, 1, 81},  {25, 1, 79},    {26, 1, 77},    {27, 1, 81},  // F
        {28, 1, 79},  {29, .5, 77},   {29.5, .5, 76}, {30, 2, 74},  // G
    };
    const Envelope lead{0.012, 0.35, 0.55, 0.09};
    for (const auto& n : melody) {
        AddNote(clip, n.beat * kBeat, n.length * kBeat * 0.92, MidiToHz(n.note), 0.26,
                Wave::Triangle, lead, true);
    }

    // One chord a bar: bass root, and the triad as soft off-beat stabs on beats 2 and 4.
    struct Chord {
        int root;
        int triad[3];
    };
    const Chord C{48, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}};
    const Chord bars[kBars] = {C, G, Am, F, C, G, F, G};
    const Envelope bass{0.006, 0.22, 0.35, 0.06};
    const Envelope stab{0.006, 0.1, 0.25, 0.07};
    for (int bar = 0; bar < kBars; ++bar) {
        const double at = bar * 4 * kBeat;
        const int root = bars[bar].root;
        const int walk[4] = {root, root + 7, root + 12, root + 7};
        for (int beat = 0; beat < 4; ++beat) {
            AddNote(clip, at + beat * kBeat, kBeat * 0.45, MidiToHz(walk[beat]), 0.3,
                    Wave::WarmSine, bass, true);
        }
        for (int beat : {1, 3}) {
            for (int note : bars[bar].triad) {
                AddNote(clip, at + beat * kBeat, kBeat * 0.3, MidiToHz(note), 0.05,
                        Wave::SoftSquare, stab, true);
            }
        }
    }
    // No end fade: the tails wrapped round to the start, so the end runs on into the start.
    Finish(clip, 0.6f, 0.0);
    return clip;
}

struct Library {
    std::mutex mutex;
    std::map<std::string, std::vector<float>> clips;
    std::set<std::string> warned;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

}  // namespace

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = {"coin", "music", "pickup"};
    return names;
}

const std::vector<float>& Clip(const std::string& name) {
    static const std::vector<float> kSilence;
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
    std::vector<float> made;
    if (name == "pickup") {
        made = MakePickup();
    } else if (name == "coin") {
        made = MakeCoin();
    } else if (name == "music") {
        made = MakeMusic();
    } else {
        if (lib.warned.insert(name).second) {
            LogWarning("audio", "no sound clip named '" + name + "'; it plays as silence");
        }
        return kSilence;
    }
    return lib.clips.emplace(name, std::move(made)).first->second;
}

}  // namespace glint
