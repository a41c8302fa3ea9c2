/*
 * Gives a scene component a numbered voice on its world's sound output. Play takes a number on
 * first use, and Stop and IsPlaying address the output by it. The output is looked up through the
 * world at each call, so the component itself keeps only the number.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clips.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

namespace glint {

namespace {
// The world's sound output: the back end it was made with, or silence.
class WorldAudio final : public WorldSystem {
public:
    explicit WorldAudio(World& world)
        : owned_(world.services().audio ? nullptr : std::make_unique<SilentAudio>()),
          backend_(world.services().audio ? *world.services().audio : *owned_) {}
    AudioBackend& backend() { return backend_; }

private:
    // Declared before backend_, because members initialise in declaration order and backend_ may
    // refer to *owned_.
    std::unique_ptr<AudioBackend> owned_;
    AudioBackend& backend_;
};

// Counts from 1, since 0 marks a source without a voice. The counter is shared by all worlds.
int NextVoice() {
    static int next = 0;
    return ++next;
}
}  // namespace

AudioBackend& AudioOutput(World& world) { return world.System<WorldAudio>().backend(); }

void AudioSource::Bind(Binder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip);
    b.field("loop", &AudioSource::loop);
    b.field("volume", &AudioSource::volume);
    b.check("clip", [](const AudioSource& a) {
        return a.clip.empty() || HasClip(a.clip) ? std::string()
                                                 : "no sound clip named '" + a.clip + "'";
    });
    b.operation("Play", &AudioSource::Play);
    b.operation("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
    if (voice_ == 0) voice_ = NextVoice();
    AudioOutput(world()).Play(voice_, clip, loop, volume);
}

void AudioSource::Stop() {
    if (voice_ != 0) AudioOutput(world()).Stop(voice_);
}

bool AudioSource::IsPlaying() const {
    return voice_ != 0 && AudioOutput(world()).IsPlaying(voice_);
}

// Without this a looping clip would play on after its source has ended.
void AudioSource::OnEnd() { Stop(); }

void SetMasterVolume(World& world, float volume) {
    AudioOutput(world).SetMasterVolume(std::clamp(volume, 0.0f, 1.0f));
}
float MasterVolume(World& world) { return AudioOutput(world).MasterVolume(); }

}  // namespace glint
