#pragma once
// The first draws of a few seeds, pinned: the same seed must give the same run on every
// platform (GCC and libstdc++, clang, the browser's libc++). Shared by the unit test and by
// the browser build's check program (tests/engine/core/random_draws_check.cpp).
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace glint::test {

struct PinnedDraws {
    uint64_t seed;
    std::vector<int> oneToFive;  // Range(1, 5), twelve draws
    std::vector<int> wholeInt;   // then Range(INT_MIN, INT_MAX), three draws
    std::vector<float> floats;   // then Range(-2.0f, 3.0f), three draws
};

inline const std::vector<PinnedDraws>& Pinned() {
    static const std::vector<PinnedDraws> pinned = {
        {1,
         {1, 3, 3, 3, 1, 2, 1, 2, 1, 1, 1, 4},
         {-1967144946, 925980264, 1631248437},
         {-0.751110375f, -0.540676713f, 2.01618171f}},
        {7,
         {4, 3, 3, 3, 2, 1, 2, 3, 2, 1, 3, 2},
         {-1903179860, -1716351254, 1939452064},
         {-0.47997418f, 2.97630906f, 2.96826363f}},
        {20240607,
         {1, 4, 2, 4, 3, 2, 4, 1, 1, 4, 1, 3},
         {-1633437004, 689810694, 554525628},
         {1.81845653f, -1.75603592f, -0.905201674f}},
    };
    return pinned;
}

// Draws as the pins were made; "" when every draw matches, else the first difference.
inline std::string CheckPinnedDraws() {
    for (const PinnedDraws& p : Pinned()) {
        Random r(p.seed);
        const std::string at = "seed " + std::to_string(p.seed) + ": ";
        for (size_t i = 0; i < p.oneToFive.size(); ++i)
            if (int v = r.Range(1, 5); v != p.oneToFive[i])
                return at + "Range(1, 5) draw " + std::to_string(i) + " gave " + std::to_string(v) +
                       ", pinned " + std::to_string(p.oneToFive[i]);
        for (size_t i = 0; i < p.wholeInt.size(); ++i)
            if (int v = r.Range(INT_MIN, INT_MAX); v != p.wholeInt[i])
                return at + "Range(INT_MIN, INT_MAX) draw " + std::to_string(i) + " gave " +
                       std::to_string(v) + ", pinned " + std::to_string(p.wholeInt[i]);
        for (size_t i = 0; i < p.floats.size(); ++i)
            if (float v = r.Range(-2.0f, 3.0f); v != p.floats[i])
                return at + "Range(-2, 3) draw " + std::to_string(i) + " gave " +
                       std::to_string(v) + ", pinned " + std::to_string(p.floats[i]);
    }
    return "";
}

}  // namespace glint::test
