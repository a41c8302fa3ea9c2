/*
 * Tries the SDL output and, when it cannot open, logs the reason and returns the null pointer to
 * the caller.
 */
#include "engine/audio/system_audio.h"

#include <string>

#include "engine/audio/sdl_audio.h"
#include "engine/core/log.h"

namespace glint {

std::unique_ptr<AudioBackend> OpenSystemAudio() {
    std::string message;
    auto audio = SdlAudio::Open(&message);
    if (!audio) LogWarning("audio", message + "; the game plays without sound");
    return audio;
}

}  // namespace glint
