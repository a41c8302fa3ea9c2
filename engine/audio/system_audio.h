#pragma once
#include <memory>

#include "engine/audio/audio_backend.h"

namespace glint {

// The machine's sound output, or nullptr (with a logged reason) when there is none.
std::unique_ptr<AudioBackend> OpenSystemAudio();

}  // namespace glint
