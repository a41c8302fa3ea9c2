/*
 * Calls each art group's registration once; the props come in through RegisterGameMeshes, not
 * here.
 */
#include "game/art/art.h"

namespace glint {

void RegisterGameArt() {
    RegisterGamePictures();
    RegisterArenaPictures();
    RegisterMenuPictures();
    RegisterGameSounds();
    RegisterAdPictures();
    RegisterClassicPictures();
    RegisterGameMeshes();
    RegisterSceneLooks();
}

}  // namespace glint
