/*
 * Plays voices through an SDL device whose callback pulls mixed buffers. Play, Stop and
 * SetMasterVolume edit the voice table or the target gain under the device lock, and the next
 * callback hands both to MixVoices, which advances the voices and frees finished ones. Open makes
 * the registered clips before it opens the device.
 */
#include "engine/audio/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <span>

#include "engine/audio/clips.h"

namespace glint {
namespace {

// RAII for SDL_LockAudioDevice: the audio callback cannot run while one is alive.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* message) {
    auto fail = [&](const std::string& what) {
        if (message) *message = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio driver");
    for (const auto& name : ClipNames()) Clip(name);

    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 10 ms: a pickup sounds with the frame that caused it
    want.callback = &SdlAudio::Callback;
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    // No changes allowed: where the hardware differs, SDL converts to it behind the callback.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio->device_ == 0) {
        auto result = fail("no audio output device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }
    audio->bufferFrames_ = have.samples;
    // Up to 32 slots, adding a voice does not reallocate while the callback waits for the lock.
    audio->voices_.reserve(32);
    if (message) message->clear();
    // SDL opens a device paused, so the callback first runs from here on, once the fields it reads
    // are set.
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    SDL_CloseAudioDevice(device_);  // waits for a running callback to end
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    // The length in bytes covers both channels: 4096 bytes are 1024 floats, or 512 stereo frames.
    std::span<float> out(reinterpret_cast<float*>(stream), std::size_t(bytes) / sizeof(float));
    MixVoices(audio->voices_, audio->mixedMaster_, audio->master_, out);
    // The next buffer starts at the gain this one ended at. A change from 1.0 to 0.5 ramps over
    // one buffer and then stays at 0.5.
    audio->mixedMaster_ = audio->master_;
    ++audio->callbacks_;
}

std::uint64_t SdlAudio::CallbacksRun() const {
    DeviceLock lock(device_);
    return callbacks_;
}

void SdlAudio::MixNow(std::vector<float>& out) {
    out.assign(std::size_t(bufferFrames_) * 2, 0.0f);
    DeviceLock lock(device_);
    std::span<float> span(out);
    MixVoices(voices_, mixedMaster_, master_, span);
    mixedMaster_ = master_;
}

// Call with the device lock held; the pointer is good only until voices_ grows. Fading voices do
// not match, so one number may sit in several slots, of which at most one is playing.
MixVoice* SdlAudio::Find(int voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const MixVoice& v) { return v.Playing() && v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

void SdlAudio::Play(int voice, const std::string& clip, bool loop, float volume) {
    const std::vector<float>& samples = Clip(clip);  // outside the lock: may synthesise
    DeviceLock lock(device_);
    if (MixVoice* old = Find(voice)) old->fadeLeft = kStopFadeFrames;
    MixVoice fresh;
    fresh.id = voice;
    fresh.clip = &samples;
    fresh.volume = std::clamp(volume, 0.0f, 1.0f);
    fresh.loop = loop;
    // The old sound keeps its slot while it fades, so the new one needs another. Taking a freed
    // slot first keeps the table from growing with each Play.
    auto slot =
        std::find_if(voices_.begin(), voices_.end(), [](const MixVoice& v) { return !v.Active(); });
    if (slot != voices_.end()) {
        *slot = fresh;
    } else {
        voices_.push_back(fresh);
    }
}

void SdlAudio::Stop(int voice) {
    DeviceLock lock(device_);
    if (MixVoice* v = Find(voice)) v->fadeLeft = kStopFadeFrames;
}

bool SdlAudio::IsPlaying(int voice) const {
    DeviceLock lock(device_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const MixVoice& v) { return v.Playing() && v.id == voice; });
}

void SdlAudio::SetMasterVolume(float volume) {
    DeviceLock lock(device_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

void SdlAudio::SetPaused(bool paused) { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

}  // namespace glint
