#pragma once
// The picture library: pictures drawn in code, registered by name (the game registers its
// icons at start, before the window opens), and rasterised by the renderer into square RGBA
// cells. Image::picture and Button::picture name them.
#include <cstdint>
#include <filesystem>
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

// Pictures drawn once and kept (engine/core/kept_files.h): with a folder given, a picture's
// cell of a size is read from it when an earlier run kept it there, else drawn and kept there,
// and `kept` is called after each cell written (the browser build then writes the folder to
// its storage). The folder must belong to one build of the program: a changed painter under
// the same name would otherwise be read as it was. An empty folder (the default) keeps
// nothing, and every cell is drawn.
void KeepPicturesIn(std::filesystem::path dir, std::function<void()> kept);

// RasterisePicture, through the kept pictures when a folder is set: the same bytes either way.
// The placeholder (an unknown name) is drawn, never kept.
bool RasteriseKeptPicture(std::string_view name, int size, uint8_t* rgba, int strideBytes);

// How many cells RasteriseKeptPicture read from the folder and drew (and kept) since start.
struct KeptPictureCounts {
    int read = 0;
    int drawn = 0;
};
KeptPictureCounts KeptPictures();

}  // namespace glint
