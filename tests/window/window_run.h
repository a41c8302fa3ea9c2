#pragma once
// Running the real `glint` in a window under a virtual X server (Xvfb, Mesa's software OpenGL)
// and reading its screenshot, for the window tests.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "window/window_fixture.h"

namespace glint::test {

struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    Vec3 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * w + x) * 3;
        return Vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
    }
};

// Runs the game for `seconds` on a scene and loads its screenshot; `extra` adds flags.
inline Shot RunScene(const std::string& name, const std::string& assets, const std::string& scene,
                     double seconds, const std::string& extra, const std::string& env = "") {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("glint_window_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path png = dir / "shot.png";
    // In the sanitizer build, the leak checker cannot follow the software OpenGL driver's
    // threads and aborts at exit; memory errors are still caught.
    const std::string cmd =
        env +
        " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" GLINT_BINARY
        "' --assets '" +
        assets + "' --scene '" + scene + "' " + extra + " --data-dir '" + (dir / "data").string() +
        "' --seconds " + std::to_string(seconds) + " --screenshot '" + png.string() + "' > '" +
        (dir / "log").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    Shot s;
    EXPECT_EQ(status, 0) << cmd;
    int channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &s.w, &s.h, &channels, 3);
    EXPECT_NE(data, nullptr) << "no screenshot at " << png;
    if (!data) return s;
    s.rgb.assign(data, data + static_cast<size_t>(s.w) * s.h * 3);
    stbi_image_free(data);
    return s;
}

}  // namespace glint::test
