#include "game/art/art.h"

namespace glint {

void RegisterGameArt() {
    RegisterGamePictures();
    RegisterGameSounds();
    RegisterAdPictures();
}

}  // namespace glint
