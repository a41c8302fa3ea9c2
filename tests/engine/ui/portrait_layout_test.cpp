// Upright layouts: a widget moves to its portrait place with its contents enlarged, a camera to
// its portrait position, and both come back when the screen turns again.
#include "engine/ui/portrait_layout.h"

#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "support/harness.h"

namespace glint::test {
namespace {

constexpr const char* kScene = R"({"navigation": false, "objects": [
    {"name": "Card", "components": [
        {"type": "Panel", "position": [-300, 0], "size": [200, 100], "cornerRadius": 10},
        {"type": "PortraitLayout", "position": [0, 400], "size": [400, 200], "scale": 2}],
     "children": [
        {"name": "Caption", "components": [{"type": "TextLabel", "position": [5, 6],
            "size": [50, 20], "fontSize": 12}]},
        {"name": "Inner", "components": [{"type": "Panel", "size": [10, 10]},
            {"type": "PortraitLayout", "size": [30, 30]}]}]},
    {"name": "Eye", "position": [0, 2, -8], "components": [
        {"type": "Camera"}, {"type": "PortraitLayout", "localPosition": [0, 3, -16]}]}]})";

TEST(PortraitLayout, TheScreenTurningMovesAndEnlargesAndTurningBackRestores) {
    Harness h;
    h.LoadText(kScene);
    h.Step();
    auto& card = h.Get<Panel>("Card");
    auto& caption = h.Get<TextLabel>("Caption");
    EXPECT_EQ(card.position, Vec2(-300, 0));
    for (int turn = 0; turn < 2; ++turn) {
        h.world().SetScreenSize({720, 1280});
        h.Step();
        EXPECT_EQ(card.position, Vec2(0, 400));
        EXPECT_EQ(card.size, Vec2(400, 200));
        EXPECT_FLOAT_EQ(card.cornerRadius, 20.0f);
        EXPECT_EQ(caption.position, Vec2(10, 12));
        EXPECT_EQ(caption.size, Vec2(100, 40));
        EXPECT_FLOAT_EQ(caption.fontSize, 24.0f);
        // A layout of its own inside is left to itself.
        EXPECT_EQ(h.Get<Panel>("Inner").size, Vec2(30, 30));
        EXPECT_EQ(h.Object("Eye").transform().localPosition(), Vec3(0, 3, -16));

        h.world().SetScreenSize({1280, 720});
        h.Step();
        EXPECT_EQ(card.position, Vec2(-300, 0));
        EXPECT_EQ(card.size, Vec2(200, 100));
        EXPECT_FLOAT_EQ(caption.fontSize, 12.0f);
        EXPECT_EQ(h.Get<Panel>("Inner").size, Vec2(10, 10));
        EXPECT_EQ(h.Object("Eye").transform().localPosition(), Vec3(0, 2, -8));
    }
    // A tablet held upright keeps the landscape layout, which it holds whole.
    h.world().SetScreenSize({1536, 2048});
    h.Step();
    EXPECT_EQ(card.position, Vec2(-300, 0));
    EXPECT_FALSE(h.Get<PortraitLayout>("Card").portrait());
}

}  // namespace
}  // namespace glint::test
