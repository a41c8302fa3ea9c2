#include "game/art/art.h"

namespace glint {

void RegisterGameArt() {
    RegisterGamePictures();
    RegisterGameSounds();
}

}  // namespace glint
