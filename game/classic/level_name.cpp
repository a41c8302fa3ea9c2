/*
 * Converts between a classic level's number and its scene name, in both directions.
 */
#include "game/classic/level_name.h"

#include <charconv>

namespace glint {

std::string LevelSceneName(int level) { return std::string(kLevelPrefix) + std::to_string(level); }

int LevelNumberOf(std::string_view sceneName) {
    if (sceneName.size() <= kLevelPrefix.size()) return 0;
    const std::string_view digits = sceneName.substr(kLevelPrefix.size());
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Parsing stops at the first non-digit, so "Level 12b" gives 12; a number too large for int
    // gives 0.
    return error == std::errc() ? n : 0;
}

}  // namespace glint
