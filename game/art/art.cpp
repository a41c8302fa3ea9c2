#include "game/art/art.h"

namespace glint {

void RegisterGameArt() {
    RegisterGamePictures();
    RegisterMenuPictures();
    RegisterGameSounds();
}

}  // namespace glint
