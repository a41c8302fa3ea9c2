#pragma once
// The sound seam: what the engine asks of an audio output. SDL audio in a window,
// a silent back end in headless runs.
#include <memory>
#include <string>
#include <vector>

namespace glint {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts (or restarts from the beginning) voice `voice` playing the named clip.
    virtual void Play(int voice, const std::string& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // 0.0 (silent) to 1.0 (full); applies to every voice.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    // Suspends or resumes all output (app in the background, window minimised).
    virtual void SetPaused(bool paused) = 0;
};

// Plays nothing, but keeps what a real back end would report (voices playing, volume),
// so game logic and tests behave as with sound. Without a clock of its own it keeps time
// simply: a looping voice plays until Stop; a one-shot voice counts as playing until Stop or
// until the next Play of any voice (sound effects are short, and a new one means time has
// passed). Clip names are not checked.
class SilentAudio final : public AudioBackend {
public:
    void Play(int voice, const std::string& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override { master_ = volume; }
    float MasterVolume() const override { return master_; }
    void SetPaused(bool) override {}
    // Total number of Play calls so far (tests count pickup sounds with it).
    int PlayCount() const { return playCount_; }

private:
    struct Voice {
        int id;
        bool loop;
    };
    float master_ = 1.0f;
    int playCount_ = 0;
    std::vector<Voice> playing_;
};

}  // namespace glint
