#include "engine/platform/paths.h"

#include <cstdlib>

namespace glint {
namespace {

// The variable as an absolute path, or empty when it is unset, empty or relative.
std::filesystem::path AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "glint";
    if (auto home = AbsoluteFromEnv("HOME"); !home.empty()) {
        return home / ".local" / "share" / "glint";
    }
    return std::filesystem::path(".") / "glint-data";
}

}  // namespace glint
