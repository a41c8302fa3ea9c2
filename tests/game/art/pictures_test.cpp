// The game's icons: each draws inside its cell and differs from the others; names the scenes
// use are all there; unknown names draw the placeholder.
#include "engine/render/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "game/art/art.h"

namespace glint {
namespace {

constexpr int kCell = 64;

struct Cell {
    std::vector<uint8_t> px = std::vector<uint8_t>(kCell * kCell * 4);
    uint8_t Alpha(int x, int y) const { return px[(static_cast<size_t>(y) * kCell + x) * 4 + 3]; }
    // Coverage (sum of alpha) over a block of the cell.
    long Coverage(int x0, int y0, int x1, int y1) const {
        long s = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) s += Alpha(x, y);
        return s;
    }
};

Cell Draw(std::string_view name, bool* known = nullptr) {
    Cell c;
    const bool k = RasterisePicture(name, kCell, c.px.data(), kCell * 4);
    if (known) *known = k;
    return c;
}

TEST(GamePictures, PicturesDrawInsideTheirCellAndDifferFromEachOther) {
    RegisterGamePictures();
    std::vector<Cell> cells;
    for (const std::string& name : PictureNames()) {
        SCOPED_TRACE(name);
        bool known = false;
        const Cell c = Draw(name, &known);
        EXPECT_TRUE(known);
        EXPECT_TRUE(IsKnownPicture(name));
        for (int i = 0; i < kCell; ++i) {
            EXPECT_EQ(c.Alpha(i, 0), 0);
            EXPECT_EQ(c.Alpha(i, kCell - 1), 0);
            EXPECT_EQ(c.Alpha(0, i), 0);
            EXPECT_EQ(c.Alpha(kCell - 1, i), 0);
        }
        EXPECT_GT(c.Coverage(0, 0, kCell, kCell), 255L * kCell * kCell / 10) << "nearly empty";
        for (size_t i = 0; i < c.px.size(); i += 4)
            ASSERT_LE(std::max({c.px[i], c.px[i + 1], c.px[i + 2]}), c.px[i + 3])
                << "not premultiplied";
        for (const Cell& other : cells) EXPECT_NE(other.px, c.px) << "same as an earlier picture";
        cells.push_back(c);
    }
    for (const char* name :
         {"sound_on", "sound_off", "lock",       "tick",       "rank1",       "rank2", "rank3",
          "rank4",    "arrow_up",  "arrow_down", "arrow_left", "arrow_right", "pause", "play",
          "coin",     "diamond",   "speed",      "jump",       "map",         "guide", "star"})
        EXPECT_TRUE(IsKnownPicture(name)) << name;
}

TEST(GamePictures, UnknownPicturesDrawThePlaceholder) {
    RegisterGamePictures();
    bool known = true;
    Cell a = Draw("no_such_picture", &known);
    EXPECT_FALSE(known);
    EXPECT_EQ(a.px, Draw("").px);
    EXPECT_GT(a.Coverage(0, 0, kCell, kCell), 0);
    EXPECT_FALSE(RasterisePicture("star", 0, a.px.data(), 0));  // no cell: nothing drawn
}

TEST(GamePictures, ArrowsPointTheirWay) {
    RegisterGamePictures();
    // An arrow's head is wider than its shaft: more of it lies on the side it points to.
    const int h = kCell / 2;
    const Cell up = Draw("arrow_up"), down = Draw("arrow_down");
    const Cell left = Draw("arrow_left"), right = Draw("arrow_right");
    EXPECT_GT(up.Coverage(0, 0, kCell, h), up.Coverage(0, h, kCell, kCell));
    EXPECT_GT(down.Coverage(0, h, kCell, kCell), down.Coverage(0, 0, kCell, h));
    EXPECT_GT(left.Coverage(0, 0, h, kCell), left.Coverage(h, 0, kCell, kCell));
    EXPECT_GT(right.Coverage(h, 0, kCell, kCell), right.Coverage(0, 0, h, kCell));
}

}  // namespace
}  // namespace glint
