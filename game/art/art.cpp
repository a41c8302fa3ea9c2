#include "game/art/art.h"

namespace glint {

void RegisterGameArt() {
    RegisterGamePictures();
    RegisterGameSounds();
    RegisterGameMeshes();
}

}  // namespace glint
