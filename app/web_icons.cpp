// Writes the browser app's icons: the game's diamond picture, drawn by the game's own art
// code, on the page's dark background, as square PNG files for the web app manifest. Run by
// the browser build (under node) as `glint_icons OUT-DIR SIZE...`; writes OUT-DIR/icon-SIZE.png.
// The diamond keeps to the middle 60% of the square, inside the circle that a phone's
// launcher may cut the icon to, so one picture serves as a plain and as a maskable icon.
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/pictures.h"
#include "game/art/art.h"

namespace {

// The page's background (a deep blue), lighter toward the middle.
void PaintBackground(std::vector<unsigned char>& rgba, int size) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.45f) / size - 0.45f;
            const float glow = 1.0f - std::min(1.0f, 2.2f * (dx * dx + dy * dy) * 2.0f);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<unsigned char>(18 + 30 * glow);
            p[1] = static_cast<unsigned char>(24 + 44 * glow);
            p[2] = static_cast<unsigned char>(48 + 80 * glow);
            p[3] = 255;
        }
    }
}

bool WriteIcon(const std::string& dir, int size) {
    std::vector<unsigned char> image(static_cast<size_t>(size) * size * 4);
    PaintBackground(image, size);
    // The picture, premultiplied, laid over the background.
    const int cell = size * 3 / 5, at = (size - cell) / 2;
    std::vector<unsigned char> gem(static_cast<size_t>(cell) * cell * 4);
    if (!glint::RasterisePicture("diamond", cell, gem.data(), cell * 4)) return false;
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            const unsigned char* s = &gem[(static_cast<size_t>(y) * cell + x) * 4];
            unsigned char* d = &image[(static_cast<size_t>(y + at) * size + x + at) * 4];
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<unsigned char>(s[k] + d[k] * (255 - s[3]) / 255);
        }
    }
    const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
    if (!stbi_write_png(path.c_str(), size, size, 4, image.data(), size * 4)) {
        std::fprintf(stderr, "glint_icons: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: glint_icons OUT-DIR SIZE...\n");
        return 2;
    }
    glint::RegisterGamePictures();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 4096 || !WriteIcon(argv[1], size)) return 1;
    }
    return 0;
}
