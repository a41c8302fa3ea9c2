#include "game/art/art.h"

namespace glint {

void RegisterGameArt() {
    RegisterGamePictures();
    RegisterGameSounds();
    RegisterClassicPictures();
}

}  // namespace glint
