#pragma once
// Small classic levels on the game's own level template ("Classic Level": the play rig, the
// rules and the screen with its panels), for the screen and bot tests.
#include <string>

#include "engine/core/math.h"

namespace glint::test {

inline std::string At(Vec3 p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           "]";
}

// A named object from a template at `p`, preceded by a comma.
inline std::string Placed(const std::string& name, const std::string& tmpl, Vec3 p) {
    return R"(,{"name": ")" + name + R"(", "template": ")" + tmpl + R"(", "position": )" + At(p) +
           "}";
}

// A 40 x 40 floor with low walls around it, one spawn point at the middle of its south half,
// the level timer with `minutesLeft`, and `objects` (diamonds, coins, obstacles), each preceded
// by a comma.
inline std::string ClassicLevel(int minutesLeft, const std::string& objects) {
    auto block = [](const char* name, Vec3 at, Vec3 size, bool walkable) {
        return std::string(R"(,{"name": ")") + name + R"(", "position": )" + At(at) +
               R"(, "components": [{"type": "Block", "size": )" + At(size) + R"(, "walkable": )" +
               (walkable ? "true" : "false") + "}]}";
    };
    return std::string(
               R"({"navigation": {"cellSize": 0.25, "agentRadius": 0.4, "agentMaxClimb": 0.4},
        "objects": [{"name": "Classic Level", "template": "Classic Level"},
        {"name": "Level Timer", "components": [{"type": "TimerController2M", "TimerText": "TimerText",
         "MinutesLeft": )") +
           std::to_string(minutesLeft) + "}]}" + block("Floor", {0, -0.5f, 0}, {40, 1, 40}, true) +
           block("Wall N", {0, 0.6f, 20.5f}, {42, 1.2f, 1}, false) +
           block("Wall S", {0, 0.6f, -20.5f}, {42, 1.2f, 1}, false) +
           block("Wall E", {20.5f, 0.6f, 0}, {1, 1.2f, 40}, false) +
           block("Wall W", {-20.5f, 0.6f, 0}, {1, 1.2f, 40}, false) +
           Placed("Spawn", "SpawnPoint", {0, 0, -10}) + objects + "]}";
}

}  // namespace glint::test
