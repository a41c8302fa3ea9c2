#pragma once
// A sound output opened late: the game shows its first picture before the sound device is
// asked for (opening one can take a tenth of a second, and longer on a machine without one).
// Until Open() it plays nothing but keeps what a player would hear once it opens: the
// looping voices (music) with their volumes, the master volume and the pause. Open() then
// starts the real output and hands it those; short sounds asked for before it are not kept.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace glint {

class DeferredAudio final : public AudioBackend {
public:
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    explicit DeferredAudio(Opener open) : open_(std::move(open)) {}
    // Opens the real output (once; a failed open leaves it silent for good).
    void Open();
    bool opened() const { return opened_; }

    void Play(int voice, const std::string& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override;
    void SetPaused(bool paused) override;

private:
    struct Loop {
        int voice;
        std::string clip;
        float volume;
    };
    Opener open_;
    bool opened_ = false;
    std::unique_ptr<AudioBackend> real_;
    SilentAudio waiting_;  // what is playing until the real output opens
    std::vector<Loop> loops_;
    bool paused_ = false;
};

}  // namespace glint
