#pragma once
// Pictures drawn in code: the icons of the game's buttons and images (sound, lock, tick,
// rank badges, the four arrows, pause/play, coin, diamond, ...). Each is a few signed-distance
// shapes rasterised with smooth edges into a square RGBA cell at start; no image files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glint {

// The names the game may use for Image::picture and Button::picture.
const std::vector<std::string>& PictureNames();
bool IsKnownPicture(std::string_view name);

// Draws picture `name` into a size x size cell of premultiplied RGBA bytes at `rgba` (rows of
// `strideBytes`), keeping a clear margin of at least one pixel on every side. Unknown names
// draw the neutral placeholder and return false.
bool RasterisePicture(std::string_view name, int size, uint8_t* rgba, int strideBytes);

}  // namespace glint
