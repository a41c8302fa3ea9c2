#include "game/register.h"

#include "engine/scene/binding.h"

namespace glint {

void RegisterGameComponents() {}

}  // namespace glint
