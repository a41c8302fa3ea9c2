// The skins screen: which controls show for the stored skin and unlocked count, and the
// rewarded switch in either order of the ad's two events.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animator.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets.h"
#include "game/common/progress_record.h"
#include "game/menus/skins_script.h"
#include "game/player/player_controller.h"
#include "menu_support.h"
#include "support/harness.h"

namespace glint::test {
namespace {

const char* const kControls[] = {"CH1Use",        "CH2Use",        "CH3Use",       "CH4Use",
                                 "CH1Tick",       "CH2Tick",       "CH3Tick",      "CH4Tick",
                                 "LockedButton2", "LockedButton3", "LockedButton4"};

class SkinsTest : public ::testing::Test {
protected:
    void Open(int skin, int unlocked) {
        OpenOnFreshRecord(h, "Skins", {{"SkinNum", skin}, {"UnlockedSkins", unlocked}});
    }
    std::set<std::string> ShownControls() {
        std::set<std::string> out;
        for (const char* c : kControls)
            if (h.Object(c).activeInHierarchy()) out.insert(c);
        return out;
    }
    void AdEvents(bool rewardFirst, bool earned = true) {
        DeliverRewardedAd(
            h, [this] { SkinsScript::Instance(h.world())->RewardSkinSuccess(); },
            [this] { SkinsScript::Instance(h.world())->FailedRewardedSkin(); }, rewardFirst,
            earned);
    }
    Harness h{MenuAssets()};
};

TEST_F(SkinsTest, TheControlsShowTheSkinInUseAndTheLockedSkins) {
    struct Case {
        int skin, unlocked;
        std::set<std::string> shown;
    };
    const Case cases[] = {
        // First run: skin 0 in use, the three others locked.
        {0, 1, {"CH1Tick", "LockedButton2", "LockedButton3", "LockedButton4"}},
        {2, 4, {"CH1Use", "CH2Use", "CH3Tick", "CH4Use"}},
        // After a rewarded switch to a locked skin: its lock wins over its tick.
        {3, 2, {"CH1Use", "CH2Use", "LockedButton3", "LockedButton4"}},
        {1, 3, {"CH1Use", "CH2Tick", "CH3Use", "LockedButton4"}},
        // Values the game never writes: a skin out of range is skin 0, as in play; an unlock
        // count out of range locks nothing.
        {7, 4, {"CH1Tick", "CH2Use", "CH3Use", "CH4Use"}},
        {-1, 1, {"CH1Tick", "LockedButton2", "LockedButton3", "LockedButton4"}},
        {0, 0, {"CH1Tick", "CH2Use", "CH3Use", "CH4Use"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skin) + " of " + std::to_string(c.unlocked));
        Open(c.skin, c.unlocked);
        EXPECT_EQ(ShownControls(), c.shown);
    }
}

TEST_F(SkinsTest, AnEarnedRewardSwitchesTheSkinWhicheverAdEventComesFirst) {
    for (bool rewardFirst : {true, false}) {
        SCOPED_TRACE(rewardFirst ? "reward first" : "closed first");
        Open(0, 1);
        SkinsScript* screen = SkinsScript::Instance(h.world());
        h.Click("LockedButton2");
        AdEvents(rewardFirst);
        EXPECT_EQ(h.store().GetInt("SkinNum"), 1);
        EXPECT_EQ(h.store().GetInt("UnlockedSkins"), 1);
        EXPECT_NE(SkinsScript::Instance(h.world()), screen);
        // Skin 1 is in use but still locked: its lock shows, not its tick.
        EXPECT_EQ(ShownControls(), (std::set<std::string>{"CH1Use", "LockedButton2",
                                                          "LockedButton3", "LockedButton4"}));
    }
    Open(1, 4);
    h.Click("CH4Use");
    AdEvents(true);
    EXPECT_EQ(h.store().GetInt("SkinNum"), 3);
}

TEST_F(SkinsTest, WithoutAnEarnedRewardOrARequestTheSkinStays) {
    Open(2, 4);
    h.Click("CH1Use");
    AdEvents(false, /*earned=*/false);
    EXPECT_EQ(h.store().GetInt("SkinNum"), 2);
    EXPECT_EQ(h.world().activeSceneName(), "Skins");
    // A reward reaching a fresh screen that asked for nothing switches nothing either.
    AdEvents(true);
    EXPECT_EQ(h.store().GetInt("SkinNum"), 2);
    // Skins outside 0 to 3 cannot be asked for.
    SkinsScript::Instance(h.world())->ButtonTap(4);
    AdEvents(true);
    EXPECT_EQ(h.store().GetInt("SkinNum"), 2);
}

TEST_F(SkinsTest, TheFourCharactersStandInTheirCardsIn3D) {
    Open(0, 1);
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        GameObject& character = h.Object("Skin Character " + n);
        EXPECT_EQ(character.GetComponent<MeshRenderer>()->mesh, "character" + n);
        EXPECT_NE(character.GetComponent<Animator>(), nullptr);
        EXPECT_EQ(character.GetComponent<PlayerController>(), nullptr);
        EXPECT_EQ(h.Get<Camera>("Skin Camera " + n).display.get(),
                  h.Object("Skin View " + n).GetComponent<Widget>());
    }
}

}  // namespace
}  // namespace glint::test
