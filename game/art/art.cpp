#include "game/art/art.h"

namespace glint {

void RegisterGameArt() {
    RegisterGamePictures();
    RegisterMenuPictures();
    RegisterGameSounds();
    RegisterAdPictures();
}

}  // namespace glint
