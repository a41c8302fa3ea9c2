// The level and mode chooser: locks by "CurrentLevel", modes by "UnlockedModes", starting a
// level, the dummy offer and the arena scene it opens, and scene lists that are too short.
#include <gtest/gtest.h>

#include <set>

#include "game/common/progress_record.h"
#include "game/menus/level_choose_manager.h"
#include "game/menus/refusal.h"
#include "menu_support.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// The position in this list is the mode number: the tests use it for the "Mode Layer" objects and
// for kStems too, so entry 3, "Mode One Diamond", must lead to scenes named with kStems[3].
// Reordering one list without the other breaks that pairing.
const char* const kModeButtons[] = {"Mode Collect Diamonds", "Mode Catch", "Mode Diamond Rain",
                                    "Mode One Diamond", "Mode Jumpy Diamonds"};
// The trailing space belongs to the stem. A scene name is the stem plus a one-digit variant, as in
// "Catch 2", so the tests cut the last character off and compare the rest, space included.
const char* const kStems[] = {"Collect Diamonds ", "Catch ", "Diamond Rain ", "One Diamond ",
                              "Jumpy Diamonds "};

// Each test gets its own Harness, and with it its own store and world. Passes of a loop inside one
// test share them, so every pass calls Open again.
class ChooserTest : public ::testing::Test {
protected:
    // Both numbers are handed on unclamped, which lets the tests pass damaged values such as -5 or
    // 500.
    void Open(int currentLevel, int unlockedModes) {
        OpenOnFreshRecord(h, "Level Choose",
                          {{"CurrentLevel", currentLevel}, {"UnlockedModes", unlockedModes}});
    }
    bool Shown(const std::string& o) { return h.Object(o).activeInHierarchy(); }
    // No Step happens in here. Callers check the offer right after the press, and a scene change
    // only after SceneAfterStep.
    void Press(const std::string& key) {
        h.KeyDown(key);
        h.KeyUp(key);
    }
    // Looked up on every call, because Open and scene changes replace the screen and a kept
    // reference could outlive it. A scene with the chooser must be loaded, as the pointer is not
    // checked.
    LevelChooseManager& Chooser() { return *LevelChooseManager::instance(h.world()); }
    // Steps past the end-of-frame load and returns the scene that is now running.
    std::string SceneAfterStep() {
        h.Step();
        return h.world().activeSceneName();
    }
    Harness h{MenuAssets()};
};

TEST_F(ChooserTest, LevelsUpToTheStoredLevelLoseTheirLocks) {
    // The pages count from 0, and the expected ones fit twenty levels to a page: level 37 gives
    // (37 - 1) / 20 = 1 and level 100 gives 99 / 20 = 4.
    struct Case {
        int stored, open, page;
    };
    // A damaged record: 0 reads as level 1, anything past 100 as 100.
    const Case cases[] = {{1, 1, 0}, {37, 37, 1}, {100, 100, 4},
                          {0, 1, 0}, {-5, 1, 0},  {500, 100, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Open(c.stored, 1);
        for (int n = 1; n <= kLevelCount; ++n)
            ASSERT_EQ(h.Object("Lock " + std::to_string(n)).activeSelf(), n > c.open) << n;
        // The pages open where the highest level is.
        EXPECT_EQ(h.Get<PageView>("Level Pages").CurrentPage(), c.page);
    }
}

TEST_F(ChooserTest, ALevelButtonStartsItsLevelOnlyWhenItIsOpen) {
    Open(1, 1);
    // Counted after opening, so that only the sound of the refused click makes the difference of
    // one.
    const int sounds = h.audio().PlayCount();
    h.Click("Level 2 Button");
    // A locked level says no: its lock shakes, with a sound.
    EXPECT_TRUE(h.Get<RefusalShake>("Lock 2").shaking());
    EXPECT_EQ(h.audio().PlayCount(), sounds + 1);
    EXPECT_EQ(SceneAfterStep(), "Level Choose");
    h.Click("Level 1 Button");
    EXPECT_EQ(SceneAfterStep(), "Level 1");

    Open(12, 1);
    // With 12 stored, 13 is the first locked level and 0 lies below the range. Both calls come
    // before a single step, so a load asked for by either one would show in the next check. Level
    // 12 itself is the highest that may start.
    Chooser().Button(13);
    Chooser().Button(0);
    EXPECT_EQ(SceneAfterStep(), "Level Choose");
    Chooser().Button(12);
    EXPECT_EQ(SceneAfterStep(), "Level 12");
}

TEST_F(ChooserTest, OnlyTheUnlockedModesAreUncoveredAndCanBePressed) {
    for (int stored : {1, 2, 3, 4, 5, 0, 9}) {
        SCOPED_TRACE(stored);
        Open(1, stored);
        // The expected count is bounded the way the screen must bound it: a stored 0 opens one
        // mode and a stored 9 opens all five. With 3 stored, buttons 0 to 2 work and layers 3 and
        // 4 still cover theirs.
        const int open = std::clamp(stored, 1, 5);
        for (int i = 0; i < kListedModeCount; ++i) {
            EXPECT_EQ(h.Get<Button>(kModeButtons[i]).interactable, i < open) << i;
            EXPECT_EQ(Shown("Mode Layer " + std::to_string(i)), i >= open) << i;
        }
        EXPECT_TRUE(h.Get<Button>("Mode Random").interactable);
    }
}

TEST_F(ChooserTest, DecliningTheDummyOpensTheChosenModeInOneOfItsFourScenes) {
    std::set<std::string> seen;
    // The variants have to differ between openings, so the random sequence must run on from pass
    // to pass. With four equally likely variants, 24 passes miss one of them with a chance of
    // about 4 * 0.75^24, or 0.4%.
    for (int run = 0; run < 24; ++run) {
        Open(1, 4);
        h.Click("Mode One Diamond");
        EXPECT_TRUE(Shown("Dummy Offer"));
        EXPECT_FALSE(Shown("BackButton"));  // under the offer
        // Both keys are set to 1 first, so the zeros below prove that declining wrote them and are
        // not just leftover defaults.
        h.store().SetInt("SpawnDummy", 1);
        h.store().SetInt("SingleMode", 1);
        h.Click("DummyNo");
        EXPECT_EQ(h.store().GetInt("SpawnDummy"), 0);
        EXPECT_EQ(h.store().GetInt("SingleMode"), 0);
        const std::string scene = SceneAfterStep();
        ASSERT_EQ(scene.substr(0, scene.size() - 1), kStems[3]);
        seen.insert(scene);
    }
    EXPECT_EQ(seen.size(), 4u) << "every variant 1 to 4 comes up";
}

TEST_F(ChooserTest, TheRandomEntryWithOneModeOpenAlwaysPicksCollectDiamonds) {
    for (int run = 0; run < 12; ++run) {
        Open(1, 1);
        h.Click("Mode Random");
        h.Click("DummyNo");
        // Read before the step, so the choice itself must have stored it and not the arena scene.
        // The random entry stores 1, a mode picked by its own button 0.
        EXPECT_EQ(h.store().GetInt("SingleMode"), 1);
        const std::string scene = SceneAfterStep();
        EXPECT_EQ(scene.substr(0, scene.size() - 1), kStems[0]);
    }
    // With every mode open, the random entry reaches them all.
    std::set<std::string> stems;
    // Sixty passes leave a chance of roughly 5 * 0.8^60, about 8 in a million, that one of five
    // equally likely modes never comes up.
    for (int run = 0; run < 60; ++run) {
        Open(1, 5);
        h.Click("Mode Random");
        h.Click("DummyNo");
        const std::string scene = SceneAfterStep();
        stems.insert(scene.substr(0, scene.size() - 1));
    }
    EXPECT_EQ(stems, std::set<std::string>(std::begin(kStems), std::end(kStems)));
}

TEST_F(ChooserTest, AcceptingTheDummyWaitsForTheAdToCloseThenOpensTheMatchWithTheDummy) {
    for (Reachability net : {Reachability::ReachableViaCarrierDataNetwork,
                             Reachability::ReachableViaLocalAreaNetwork}) {
        Open(1, 2);
        h.world().SetNetwork(net);
        h.Click("Mode Catch");
        h.Click("DummyYes");
        // Nothing happens until the dummy ad closes: the offer stays, so the player may still
        // decline.
        EXPECT_EQ(SceneAfterStep(), "Level Choose");
        EXPECT_TRUE(Shown("Dummy Offer"));
        // The dummy interstitial's close, as its handler calls it on this screen.
        h.world().queue().Post(
            [this] { LevelChooseManager::instance(h.world())->DummyRewardSuccess(); });
        // This one step must run the posted call and also the load it asks for, since the scene
        // name is read straight after it.
        const std::string scene = SceneAfterStep();
        EXPECT_EQ(scene.substr(0, scene.size() - 1), kStems[1]);
        EXPECT_EQ(h.store().GetInt("SpawnDummy"), 1);
        EXPECT_EQ(h.store().GetInt("SingleMode"), 0);
    }
}

TEST_F(ChooserTest, WithoutANetworkAcceptingTheDummyDoesNothingAndDecliningStillWorks) {
    Open(1, 2);
    h.world().SetNetwork(Reachability::NotReachable);
    // The snapshot is taken before the mode is clicked, so neither picking the mode nor accepting
    // the dummy may write any key while there is no network.
    const auto before = h.store().All();
    h.Click("Mode Catch");
    h.Click("DummyYes");
    EXPECT_EQ(SceneAfterStep(), "Level Choose");
    EXPECT_EQ(h.store().All(), before);
    EXPECT_TRUE(Shown("Dummy Offer"));
    h.Click("DummyNo");
    const std::string scene = SceneAfterStep();
    EXPECT_EQ(scene.substr(0, scene.size() - 1), kStems[1]);
}

TEST_F(ChooserTest, EscapeClosesTheDummyOfferFirstAndThenGoesBackToTheMainMenu) {
    Open(1, 1);
    h.Click("Mode Collect Diamonds");
    Press("escape");
    EXPECT_FALSE(Shown("Dummy Offer"));
    EXPECT_TRUE(Shown("BackButton"));
    // The step between the two presses shows that the first one closed the offer without also
    // asking for the main menu.
    EXPECT_EQ(SceneAfterStep(), "Level Choose");
    Press("escape");
    EXPECT_EQ(SceneAfterStep(), "Main Menu");
}

TEST_F(ChooserTest, ListsShorterThanTheStoredCountsAreReportedAndNeverReadPast) {
    WriteFirstRunDefaults(h.store());
    // The highest counts make the screen want 100 locks and 5 modes, while the scene below lists 3
    // locks, 1 layer, 2 buttons and 2 stems.
    h.store().SetInt("CurrentLevel", 100);
    h.store().SetInt("UnlockedModes", 5);
    ::testing::internal::CaptureStderr();
    // Both buttons start out disabled and the locks start out shown, so the checks on "M1" and
    // "L3" prove that the entries which do exist are still handled up to the last one.
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Chooser", "components": [{"type": "LevelChooseManager",
            "Locks": ["L1", "L2", "L3"], "Layers": ["Layer"], "ModesButtons": ["M0", "M1"],
            "ModesNames": ["Collect Diamonds ", "Catch "]}]},
        {"name": "L1"}, {"name": "L2"}, {"name": "L3"}, {"name": "Layer"},
        {"name": "M0", "components": [{"type": "Button", "interactable": false}]},
        {"name": "M1", "components": [{"type": "Button", "interactable": false}]}]})",
               "Level Choose");
    h.Step();
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (const char* mention : {"'Locks' has 3 entries but needs 100", "'Layers' has 1",
                                "'ModesButtons' has 2", "'ModesNames' has 2"})
        EXPECT_NE(log.find(mention), std::string::npos) << mention << "\n" << log;
    EXPECT_FALSE(Shown("L3"));
    EXPECT_TRUE(h.Get<Button>("M1").interactable);

    // A mode without a stem stays where it is; the random entry draws among the named ones.
    ::testing::internal::CaptureStderr();
    // Mode 4 is unlocked by the stored count but lies past the two stems, so declining the dummy
    // must report it and load nothing.
    Chooser().RecieveModeIndex(4);
    Chooser().ChooseNoForDummy();
    EXPECT_EQ(SceneAfterStep(), "Level Choose");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no scene-name stem"),
              std::string::npos);
    // Five modes are unlocked, yet the draw has to stay within the two stems.
    Chooser().RecieveModeIndex(kRandomModeEntry);
    Chooser().ChooseNoForDummy();
    const std::string scene = SceneAfterStep();
    EXPECT_TRUE(scene.rfind("Collect Diamonds ", 0) == 0 || scene.rfind("Catch ", 0) == 0) << scene;
}

}  // namespace
}  // namespace glint::test
