#include "engine/render/display.h"

namespace glint {

// Replaced by the SDL/OpenGL window once it is in the build.
std::unique_ptr<Display> OpenWindowDisplay(const WindowOptions&, std::string* error) {
    if (error) *error = "this build has no window support yet; run with --headless";
    return nullptr;
}

}  // namespace glint
