#pragma once
// The software mixer behind the SDL back end: mono clips into an interleaved stereo float
// buffer. A plain function of its inputs, so it can be tested without a sound device.
#include <cstddef>
#include <span>
#include <vector>

namespace glint {

constexpr int kAudioSampleRate = 48000;
// A stopped (or restarted) voice fades out over this many frames (5 ms) instead of being
// cut, which would click.
constexpr int kStopFadeFrames = 240;

struct MixVoice {
    int id = 0;                                // the caller's voice number
    const std::vector<float>* clip = nullptr;  // mono samples at kAudioSampleRate; null: free
    std::size_t position = 0;                  // next sample of the clip
    float volume = 1.0f;
    bool loop = false;
    int fadeLeft = -1;  // frames left of a fade-out; -1 while not fading

    bool Active() const { return clip != nullptr; }
    // Playing for the caller: started and neither finished nor stopped.
    bool Playing() const { return Active() && fadeLeft < 0; }
};

// Mixes the voices into `out` (interleaved stereo: out.size() / 2 frames), replacing what it
// held, and advances each voice. A one-shot that reaches its end and a fade-out that
// completes free their voice (clip = nullptr). The master gain moves linearly from
// `masterFrom` at the first frame to `masterTo` at the last, so a volume change does not
// click; the mixed sum is clamped to [-1, 1].
void MixVoices(std::span<MixVoice> voices, float masterFrom, float masterTo, std::span<float> out);

}  // namespace glint
