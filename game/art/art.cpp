#include "game/art/art.h"

namespace glint {

void RegisterGameArt() {
    RegisterGamePictures();
    RegisterArenaPictures();
    RegisterGameSounds();
}

}  // namespace glint
