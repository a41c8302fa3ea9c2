// The one map from ModeIndex to the screen of that mode: each of the six screens registers for
// its own mode, and nothing answers for a mode whose screen is not in the scene.
#include "game/player/play_screen.h"

#include <gtest/gtest.h>

#include "game/arena/catch_canvas.h"
#include "game/arena/collect_diamonds_canvas.h"
#include "game/arena/jumpy_canvas.h"
#include "game/arena/one_diamond_canvas.h"
#include "game/arena/rain_diamonds_canvas.h"
#include "game/classic/canvas_script.h"
#include "game/player/player_controller.h"
#include "player_scene.h"
#include "support/harness.h"

namespace glint::test {
namespace {

template <class S>
PlayScreen* Live(const World& world) {
    return S::Instance(world);
}

TEST(PlayScreenTest, EachScreenAnswersForItsOwnModeOnly) {
    struct Case {
        const char* screen;
        int mode;
        PlayScreen* (*live)(const World&);
    };
    const Case cases[] = {
        {"CanvasScript", mode::kClassic, Live<CanvasScript>},
        {"CollectDiamondsCanvas", mode::kCollectDiamonds, Live<CollectDiamondsCanvas>},
        {"OneDiamondCanvas", mode::kOneDiamond, Live<OneDiamondCanvas>},
        {"CatchCanvas", mode::kCatch, Live<CatchCanvas>},
        {"RainDiamondsCanvas", mode::kDiamondRain, Live<RainDiamondsCanvas>},
        {"JumpyCanvas", mode::kJumpy, Live<JumpyCanvas>},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        h.LoadText(PlayScene(std::string(R"(,{"name": "Screen", "components": [{"type": ")") +
                             c.screen + R"("}]})"));
        ASSERT_NE(c.live(h.world()), nullptr);
        EXPECT_EQ(h.Get<PlayerController>("Player").ModeIndex, c.mode);
        for (int m = -1; m <= mode::kJumpy + 1; ++m)
            EXPECT_EQ(ScreenForMode(h.world(), m), m == c.mode ? c.live(h.world()) : nullptr)
                << "mode " << m;
    }
}

TEST(PlayScreenTest, AScreenListedBeforeThePlayerStartStillFindsThePlayer) {
    Harness h;
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Screen", "components": [{"type": "CatchCanvas"}]},
        {"name": "Spawn", "tag": "SpawnPoint", "position": [2, 0, 3]},
        {"name": "Player Start", "components": [
            {"type": "CharacterSkinManager", "Skins": ["Player Skin 0", "Player Skin 1",
                                                       "Player Skin 2", "Player Skin 3"]},
            {"type": "PlayerPosRandomizer"}]}]})");
    EXPECT_EQ(h.Get<PlayerController>("Player").ModeIndex, mode::kCatch);
    // The start point was drawn before the character was created on it.
    EXPECT_EQ(h.Object("Player").transform().position(), Vec3(2.0f, 0.0f, 3.0f));
}

}  // namespace
}  // namespace glint::test
