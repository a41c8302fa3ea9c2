#include "engine/audio/mixer.h"

#include <algorithm>

namespace glint {
namespace {

// Adds one voice into the mono sum mono[0, frames) and advances it.
void AddVoice(MixVoice& v, float* mono, std::size_t frames) {
    const std::vector<float>& clip = *v.clip;
    if (clip.empty()) {
        v.clip = nullptr;
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        if (v.position >= clip.size()) {
            if (!v.loop) {
                v.clip = nullptr;
                return;
            }
            v.position = 0;
        }
        float gain = v.volume;
        if (v.fadeLeft >= 0) {
            if (v.fadeLeft == 0) {
                v.clip = nullptr;
                return;
            }
            gain *= float(v.fadeLeft) / float(kStopFadeFrames + 1);
            --v.fadeLeft;
        }
        mono[i] += clip[v.position++] * gain;
    }
}

}  // namespace

void MixVoices(std::span<MixVoice> voices, float masterFrom, float masterTo, std::span<float> out) {
    const std::size_t frames = out.size() / 2;
    // The mono sum is built in the first half of `out`, then spread to stereo from the end
    // backwards (frame i goes to 2i and 2i+1, never over a mono value not yet spread).
    std::fill(out.begin(), out.end(), 0.0f);
    float* mono = out.data();
    for (MixVoice& v : voices) {
        if (v.Active()) AddVoice(v, mono, frames);
    }
    const float step = frames > 1 ? (masterTo - masterFrom) / float(frames - 1) : 0.0f;
    for (std::size_t i = frames; i-- > 0;) {
        const float gain = frames > 1 ? masterFrom + step * float(i) : masterTo;
        const float s = std::clamp(mono[i] * gain, -1.0f, 1.0f);
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
}

}  // namespace glint
