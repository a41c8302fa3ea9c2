#pragma once
// The picture library: pictures drawn in code, registered by name (the game registers its
// icons at start, before the window opens), and rasterised by the renderer into square RGBA
// cells. Image::picture and Button::picture name them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/picture_canvas.h"

namespace glint {

using PicturePainter = std::function<void(paint::PictureCanvas&)>;

// Adds the picture `name`, or replaces the one of that name.
void RegisterPicture(const std::string& name, PicturePainter painter);

// The names registered so far, in registration order.
const std::vector<std::string>& PictureNames();
bool IsKnownPicture(std::string_view name);

// Draws picture `name` into a size x size cell of premultiplied RGBA bytes at `rgba` (rows of
// `strideBytes`), keeping a clear margin of at least one pixel on every side. Unknown names
// draw the neutral placeholder and return false.
bool RasterisePicture(std::string_view name, int size, uint8_t* rgba, int strideBytes);

}  // namespace glint
