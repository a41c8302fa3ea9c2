#pragma once
// The game's own art, made in code and registered into the engine's libraries by name at start
// (before the first scene loads and the window opens): scene data names it as it names any
// picture, mesh or sound.
namespace glint {

// Everything below.
void RegisterGameArt();
// Icons for images and buttons.
void RegisterGamePictures();
// The arena screens' icons (faces of the ranking, clock, home, next).
void RegisterArenaPictures();
// Sound effects and music.
void RegisterGameSounds();
// The pictures of the house-ad cards.
void RegisterAdPictures();
// The menus' icons (game/art/menu_pictures.cpp).
void RegisterMenuPictures();
// The icons of the classic level screen.
void RegisterClassicPictures();
// Models: the characters and their poses, the gem, the coin, the spawn ring, the bursts.
void RegisterGameMeshes();

}  // namespace glint
