#include "engine/audio/audio_backend.h"

#include <algorithm>

namespace glint {

void SilentAudio::Play(int voice, const std::string&, bool loop, float) {
    ++playCount_;
    // A new sound ends the one-shots before it; the loops go on.
    std::erase_if(playing_, [&](const Voice& v) { return !v.loop || v.id == voice; });
    playing_.push_back({voice, loop});
}

void SilentAudio::Stop(int voice) {
    std::erase_if(playing_, [&](const Voice& v) { return v.id == voice; });
}

bool SilentAudio::IsPlaying(int voice) const {
    return std::any_of(playing_.begin(), playing_.end(),
                       [&](const Voice& v) { return v.id == voice; });
}

}  // namespace glint
