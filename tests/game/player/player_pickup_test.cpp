// Diamonds and coins touched by the character, in the classic level and in each arena mode.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/settings_store.h"
#include "engine/nav/nav_agent.h"
#include "game/classic/canvas_script.h"
#include "game/classic/dia_nav.h"
#include "game/player/player_controller.h"
#include "player_scene.h"
#include "support/harness.h"
#include "support/recording_screen.h"

namespace glint::test {
namespace {

using Calls = std::vector<std::string>;

// A diamond and a coin well away from the spawn point; tests move them onto the character.
constexpr const char* kPickups = R"(
    ,{"name": "Diamond", "template": "Diamond", "position": [-10, 0.8, -10]}
    ,{"name": "Coin", "template": "Coin", "position": [10, 0.7, -10]})";

class PlayerPickupTest : public ::testing::Test {
protected:
    void Load(const std::string& screens) {
        h.LoadText(PlayScene(kPickups + screens));
        h.Step();
        audioBefore = h.audio().PlayCount();
    }
    // Puts the object onto the character; the touch is found in the next frame step.
    Handle<GameObject> Touch(const std::string& name) {
        Handle<GameObject> o = &h.Object(name);
        o->transform().SetPosition(h.Object("Player").transform().position() +
                                   Vec3(0.0f, 0.8f, 0.2f));
        h.Step();
        return o;
    }
    size_t Count(const std::string& name) {
        size_t n = 0;
        for (auto& o : h.world().objects())
            if (o->name() == name && !o->destroyPending()) ++n;
        return n;
    }
    std::string animation() { return h.Get<Animator>("Player").state(); }

    Harness h;
    int audioBefore = 0;
};

TEST_F(PlayerPickupTest, ClassicDiamondIsCountedAndRemovedWithSoundAndEffect) {
    Load(R"(,{"name": "Rules", "components": [{"type": "DiaNav"},
                                              {"type": "RecordingScreen", "mode": 0}]})");
    PlayerController& pc = h.Get<PlayerController>("Player");
    EXPECT_EQ(pc.ModeIndex, mode::kClassic);
    pc.RunningAnim();  // walked there by the guide: running with walking speed 0
    const Vec3 where = Vec3(h.Object("Player").transform().position() + Vec3(0, 0.8f, 0.2f));

    Handle<GameObject> diamond = Touch("Diamond");
    EXPECT_FALSE(diamond);  // gone once the frame step that found the touch has ended
    EXPECT_EQ(h.audio().PlayCount(), audioBefore + 1);
    EXPECT_EQ(animation(), "Idle");
    // Counted, and taken out of the guide's list while it was still identifiable; the guide's
    // agent is held.
    DiaNav& rules = *DiaNav::instance(h.world());
    EXPECT_EQ(rules.CollectedDiamonds, 1);
    EXPECT_TRUE(rules.Diamonds.empty());
    EXPECT_TRUE(h.Get<NavAgent>("Player").isStopped());
    EXPECT_TRUE(h.Get<RecordingScreen>("Rules").calls.empty());  // a classic diamond is not scored

    GameObject* fx = h.world().FindByName("Diamond Particles");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().position(), where);
    Handle<GameObject> effect = fx;
    h.StepSeconds(1.4);
    EXPECT_TRUE(effect);
    h.StepSeconds(0.1);
    EXPECT_FALSE(effect);
}

TEST_F(PlayerPickupTest, DiamondTouchedWhileWalkingKeepsTheRunningAnimation) {
    Load(R"(,{"name": "Rules", "components": [{"type": "DiaNav"}]})");
    h.Down("UpButton");
    Touch("Diamond");
    EXPECT_EQ(animation(), "Running");
    EXPECT_EQ(DiaNav::instance(h.world())->CollectedDiamonds, 1);
}

TEST_F(PlayerPickupTest, ArenaDiamondScoresForTheStoredSkinOnTheModesScreen) {
    for (int modeIndex = mode::kCollectDiamonds; modeIndex <= mode::kJumpy; ++modeIndex) {
        SCOPED_TRACE(modeIndex);
        h.store().SetInt("SkinNum", 2);
        // The screen comes after the player start, as in every play scene; the guide's rules
        // are there too but must not be called.
        std::string objects = R"(,{"name": "Rules", "components": [{"type": "DiaNav"}]})";
        objects += R"(,{"name": "Screen", "components": [{"type": "RecordingScreen", "mode": )";
        objects += std::to_string(modeIndex) + "}]}";
        Load(objects);
        EXPECT_EQ(h.Get<PlayerController>("Player").ModeIndex, modeIndex);
        Handle<GameObject> diamond = Touch("Diamond");
        EXPECT_FALSE(diamond);
        EXPECT_EQ(h.Get<RecordingScreen>("Screen").calls, (Calls{"AddScore 2"}));
        EXPECT_FALSE(DiaNav::instance(h.world()));  // the classic rules removed themselves
        EXPECT_EQ(h.audio().PlayCount(), audioBefore + 1);
        EXPECT_EQ(Count("Diamond Particles"), 1u);
    }
}

TEST_F(PlayerPickupTest, CoinIsBankedSilentlyWithItsEffect) {
    h.store().SetInt("Coins", 5);
    Load(R"(,{"name": "Screen", "components": [{"type": "CanvasScript"}]})");
    Handle<GameObject> coin = Touch("Coin");
    EXPECT_FALSE(coin);
    EXPECT_EQ(h.store().GetInt("Coins"), 6);
    EXPECT_EQ(CanvasScript::Instance(h.world())->CollectedCoinsInLevel, 1);
    EXPECT_EQ(h.audio().PlayCount(), audioBefore);
    EXPECT_EQ(Count("Coin Particles"), 1u);
    EXPECT_EQ(Count("Diamond Particles"), 0u);
    h.StepSeconds(1.5);
    EXPECT_EQ(Count("Coin Particles"), 0u);
}

TEST_F(PlayerPickupTest, PickupsInASceneWithoutTheirScreensStillRemoveTheObjects) {
    for (int modeIndex : {mode::kClassic, mode::kCatch, 9}) {
        SCOPED_TRACE(modeIndex);
        Load("");
        h.Get<PlayerController>("Player").ModeIndex = modeIndex;
        EXPECT_FALSE(Touch("Diamond"));
        EXPECT_FALSE(Touch("Coin"));
        EXPECT_EQ(Count("Diamond Particles"), 1u);
        EXPECT_EQ(Count("Coin Particles"), 1u);
    }
}

TEST_F(PlayerPickupTest, OtherTagsAreIgnored) {
    Load(R"(,{"name": "Rock", "tag": "Untagged", "position": [-10, 0.8, 10],
              "components": [{"type": "TriggerVolume", "radius": 0.5}]})");
    Handle<GameObject> rock = Touch("Rock");
    EXPECT_TRUE(rock);
    EXPECT_EQ(h.audio().PlayCount(), audioBefore);
}

}  // namespace
}  // namespace glint::test
