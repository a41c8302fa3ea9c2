/*
 * Builds clips by arithmetic: tones are added into the caller's buffer, and Finish then scales the
 * whole. AddNote multiplies Envelope::At by WaveAt for each sample, while AddBell sums decaying
 * sines. Both add to what the buffer holds, so overlapping sounds may pass 1.0 until Finish,
 * called last, sets the peak.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace glint::synth {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}  // namespace

// Twelve notes double the frequency: note 69 gives 440 Hz, note 81 gives 880 and note 57 gives
// 220.
double MidiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

double Envelope::At(double t, double held) const {
    auto body = [&](double u) {
        if (u < attack) return u / attack;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < held) return body(t);
    // The release falls from the level reached at `held`, not from sustain, so a note let go early
    // does not jump: attack 0.1 and held 0.05 release from 0.5.
    const double r = 1.0 - (t - held) / release;
    return r > 0.0 ? body(held) * r : 0.0;
}

double WaveAt(Wave wave, double p) {
    const double x = kTwoPi * p;
    switch (wave) {
        case Wave::Sine:
            return std::sin(x);
        case Wave::Triangle: {
            const double f = p - std::floor(p);
            // Rises from -1 at f = 0 to 1 at f = 0.5 and falls back; 0.25 and 0.75 both give 0.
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

void AddBell(std::vector<float>& out, double start, double hz, double amp,
             std::initializer_list<Partial> partials, double attack) {
    const auto first = static_cast<std::size_t>(std::llround(start * kRate));
    // The partials never decay quite to zero, so the tone runs to the end of the clip.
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

void Finish(std::vector<float>& clip, float peak, double fadeSeconds) {
    const auto fade = std::min(clip.size(), static_cast<std::size_t>(fadeSeconds * kRate));
    for (std::size_t i = 0; i < fade; ++i) {
        // The last sample gets factor 0: with fade = 4 the final four are scaled by 0.75, 0.5,
        // 0.25 and 0.
        clip[clip.size() - 1 - i] *= float(i) / float(fade);
    }
    // Measured after the fade, so a loud sample in the faded end does not hold the rest down. A
    // silent clip is left alone, which avoids dividing by zero.
    float top = 0.0f;
    for (float s : clip) top = std::max(top, std::fabs(s));
    if (top > 0.0f) {
        for (float& s : clip) s *= peak / top;
    }
}

}  // namespace glint::synth
