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
// Models: the characters and their poses, the gem, the coin, the start pad, the bursts, and the
// props (below).
void RegisterGameMeshes();
// The props that scenes' looks place round the arenas (game/art/props.cpp).
void RegisterPropMeshes();
// The looks of the game's scenes: a theme by scene, every ten levels another, the arenas' own
// (game/art/scene_looks.cpp), given to the renderer as its look maker.
void RegisterSceneLooks();

}  // namespace glint
