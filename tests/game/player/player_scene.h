#pragma once
// A small play scene for the player tests: the player start (random spawn point, then the skin
// manager), one spawn point, the follow camera, the minimap camera and the four touch buttons
// with their keys. No navigation mesh: movement here does not depend on one.
#include <string>

#include "engine/core/math.h"

namespace glint::test {

inline constexpr Vec3 kSpawn{2.0f, 0.0f, 3.0f};
inline constexpr Vec3 kCameraOffset{0.5f, 3.0f, -6.0f};  // z replaced by the skin's distance
inline constexpr float kMiniMapHeight = 25.0f;

// `objects` are added after the player start and before the cameras and buttons, each
// preceded by a comma; `spawnPoints` replaces the single spawn point.
inline std::string PlayScene(
    const std::string& objects = "",
    const std::string& spawnPoints =
        R"({"name": "Spawn", "tag": "SpawnPoint", "position": [2, 0, 3]})") {
    // Apart from each other, as on the screen: a press goes to the button under its point.
    auto button = [](const char* name, const char* presser, const char* keys,
                     const char* position) {
        return std::string(R"(,{"name": ")") + name +
               R"(", "components": [{"type": "Button", "size": [130, 130], "position": )" +
               position + R"(}, {"type": ")" + presser + R"("}, {"type": "KeyShortcut", "keys": )" +
               keys + "}]}";
    };
    return std::string(R"({"navigation": false, "objects": [
        {"name": "Player Start", "position": [-1, 0, -1], "components": [
            {"type": "PlayerPosRandomizer"},
            {"type": "CharacterSkinManager", "Skins": ["Player Skin 0", "Player Skin 1",
                                                       "Player Skin 2", "Player Skin 3"]}]})") +
           (spawnPoints.empty() ? "" : "," + spawnPoints) + objects +
           R"(,{"name": "Main Camera", "components": [
               {"type": "CameraController", "offsetPosition": [0.5, 3, -6]}]}
             ,{"name": "MiniMap Camera", "position": [0, 25, 0],
               "components": [{"type": "MiniMapScript"}]})" +
           button("UpButton", "UpPresser", R"(["w", "up"])", "[0, -200]") +
           button("DownButton", "DownPresser", R"(["s", "down"])", "[0, 200]") +
           button("LeftButton", "LeftPresser", R"(["a", "left"])", "[-200, 0]") +
           button("RightButton", "RightPresser", R"(["d", "right"])", "[200, 0]") + "]}";
}

}  // namespace glint::test
