#pragma once
// A window test's screenshot: the PNG the game wrote with --screenshot, as RGB pixels.
#include <stb/stb_image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace glint::test {

struct Screenshot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // The pixel's colour, 0..1 a channel.
    Vec3 At(float x, float y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return Vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
    }
    // Reads the file; false (and an empty picture) when it cannot.
    bool Load(const std::string& png) {
        int channels = 0;
        unsigned char* data = stbi_load(png.c_str(), &w, &h, &channels, 3);
        if (!data) {
            w = h = 0;
            rgb.clear();
            return false;
        }
        rgb.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        stbi_image_free(data);
        return true;
    }
};

}  // namespace glint::test
