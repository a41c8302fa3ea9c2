#pragma once
// A match on a bare floor, for the tests of the mode screens: the mode's real screen template
// (the play rig, the panels, the rival spawner and the ad placements), its match clock, four
// spawn points, and whatever `objects` adds (each preceded by a comma). No navigation mesh: the
// rivals walk straight lines.
#include <string>

namespace glint::test {

inline std::string MatchScene(const std::string& stem, const std::string& objects = "",
                              int minutes = 1, const std::string& marks = "[20, 40, 50, 60]") {
    return R"({"navigation": false, "objects": [
        {"name": "Arena Screen", "template": ")" +
           stem + R"( Screen"},
        {"name": "Match Clock", "components": [{"type": "ModesTime", "TimerText": "Timer Text",
         "RewardText": "Reward Text", "MinutesLeft": )" +
           std::to_string(minutes) + R"(, "RewardingSeconds": )" + marks + R"(}]},
        {"name": "Spawn 1", "template": "SpawnPoint", "position": [-6, 0, -6]},
        {"name": "Spawn 2", "template": "SpawnPoint", "position": [-2, 0, -6]},
        {"name": "Spawn 3", "template": "SpawnPoint", "position": [2, 0, -6]},
        {"name": "Spawn 4", "template": "SpawnPoint", "position": [6, 0, -6]})" +
           objects + "]}";
}

// `n` diamonds in a row far from the spawn points, out of everyone's way.
inline std::string Diamonds(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += R"(,{"name": "Diamond )" + std::to_string(i + 1) +
               R"(", "template": "Diamond", "position": [)" + std::to_string(i * 3 - 30) +
               R"(, 0.8, 40]})";
    return out;
}

}  // namespace glint::test
