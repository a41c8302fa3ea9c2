#pragma once
// Classic level scenes are named "Level " followed by the level number, 1 to 100.
#include <string>
#include <string_view>

namespace glint {

inline constexpr std::string_view kLevelPrefix = "Level ";

// "Level " + n.
std::string LevelSceneName(int level);
// The number after "Level " (the seventh character on), read as a decimal integer; 0 for a
// name that does not hold one there.
int LevelNumberOf(std::string_view sceneName);

}  // namespace glint
