#include "engine/audio/system_audio.h"

namespace glint {

std::unique_ptr<AudioBackend> OpenSystemAudio() { return nullptr; }

}  // namespace glint
