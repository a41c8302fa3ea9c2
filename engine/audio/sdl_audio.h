#pragma once
// Sound through SDL: one stereo 48 kHz float output device, fed by MixVoices from SDL's audio
// thread. The main thread's calls change the voice table under SDL's device lock, which the
// audio callback also holds while it mixes, so each call waits at most one mix of a 10 ms
// buffer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"

namespace glint {

class SdlAudio final : public AudioBackend {
public:
    // Opens the default output device (after making the clips, so the first Play of each
    // costs nothing). Returns nullptr, with the reason in *message, when there is no audio
    // device or driver; the caller then plays through SilentAudio.
    static std::unique_ptr<SdlAudio> Open(std::string* message);
    ~SdlAudio() override;

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Starts `voice` from the beginning of the clip; a sound already on that voice fades out
    // over 5 ms underneath. Volume is clamped to 0..1.
    void Play(int voice, const std::string& clip, bool loop, float volume) override;
    // Fades the voice out over 5 ms; it stops counting as playing at once.
    void Stop(int voice) override;
    // True from Play until Stop or, for a one-shot, the end of its clip.
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master_; }
    void SetPaused(bool paused) override;

    // What the device gave: sample frames a second and frames a callback.
    int SampleRate() const { return kAudioSampleRate; }
    int BufferFrames() const { return bufferFrames_; }
    // Buffers the device's callback has mixed so far (read under the device lock).
    std::uint64_t CallbacksRun() const;
    // Mixes one callback's worth of stereo frames into `out` on the calling thread, under the
    // device lock, exactly as the device's callback does. With the device paused this steps
    // the mixer deterministically, whatever the audio thread's timing (tests).
    void MixNow(std::vector<float>& out);

private:
    SdlAudio() = default;
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    MixVoice* Find(int voice);

    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
    // Under the device lock: the voices, and the master gain the mixer ramps to.
    std::vector<MixVoice> voices_;
    float master_ = 1.0f;
    float mixedMaster_ = 1.0f;  // the gain the last buffer ended at (under the lock too)
    std::uint64_t callbacks_ = 0;
};

}  // namespace glint
