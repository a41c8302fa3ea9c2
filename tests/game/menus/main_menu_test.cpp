// The main menu: first-run initialisation and what a fresh install shows, the experience
// display and the unlock rule, the sound switch, the ways out, and the menu music.
#include <gtest/gtest.h>

#include <climits>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "game/common/progress_record.h"
#include "game/menus/main_menu_manager.h"
#include "game/player/audio_manager.h"
#include "menu_support.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// The controller alone on an initialised record, with the three displays.
constexpr const char* kBareMenu = R"({"navigation": false, "objects": [
    {"name": "Menu", "components": [{"type": "MainMenuManager", "EXPLevelText": "Level",
        "ProgressText": "Progress", "ProgressBar": "Bar", "MuteBTN": "Sound",
        "MuteVisuals": ["off", "on"]}]},
    {"name": "Level", "components": [{"type": "TextLabel"}]},
    {"name": "Progress", "components": [{"type": "TextLabel"}]},
    {"name": "Bar", "components": [{"type": "Image", "fill": "horizontal"}]},
    {"name": "Sound", "components": [{"type": "Button"}]}]})";

// The tests use two set-ups: LoadBare for rules that need exact stored values, and the full "Main
// Menu" scene for the fresh install, the buttons and escape.
class MainMenuTest : public ::testing::Test {
protected:
    // Loads the bare menu over a record already initialised with these values.
    void LoadBare(std::initializer_list<std::pair<const char*, int>> stored) {
        // The marker keeps the first-run defaults from filling in the other keys. It and the
        // values go in before the scene loads, because the menu shows what it finds in the store.
        // Keys not listed keep what an earlier LoadBare in the same test left there.
        h.store().SetInt("1stTimeX", 1);
        for (auto& [k, v] : stored) h.store().SetInt(k, v);
        h.LoadText(kBareMenu, "Main Menu");
        h.Step();
    }
    std::string Text(const char* o) { return h.Get<TextLabel>(o).text; }
    Harness h{MenuAssets()};
};

TEST_F(MainMenuTest, AFreshInstallWritesTheDefaultsAndShowsLevelOneSoundOnAndAnEmptyBar) {
    h.Load("Main Menu");
    h.Step();
    // The comparison depends on order, and All() lists by key, not in the order of writing.
    // Capitals sort before small letters, so "MGOwned" comes before "MapOwned".
    const std::vector<std::pair<std::string, int>> want = {
        {"1stTimeX", 1},   {"Coins", 0},        {"CurrentEXP", 0},    {"CurrentLevel", 1},
        {"EXPLevel", 1},   {"JumpOwned", 3},    {"MGOwned", 3},       {"MapOwned", 3},
        {"Mute", 1},       {"RequiredEXP", 10}, {"SingleMode", 0},    {"SkinNum", 0},
        {"SpawnDummy", 0}, {"SpeedOwned", 3},   {"UnlockedModes", 1}, {"UnlockedSkins", 1}};
    EXPECT_EQ(h.store().All(), want);
    EXPECT_EQ(Text("EXPLevelText"), "Level 1");
    EXPECT_EQ(Text("ProgressText"), "0 / 10");
    EXPECT_FLOAT_EQ(h.Get<Image>("ProgressBar").fillAmount, 0.0f);
    // The stored "Mute" value reads the other way round from its name: 1 means sound on at full
    // volume, 0 means silence.
    EXPECT_FLOAT_EQ(MasterVolume(h.world()), 1.0f);
    EXPECT_EQ(h.Get<Button>("MuteBTN").picture, "sound_on");
    // The four characters dance, and the menu music plays.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(h.Get<Animator>("Menu Character " + std::to_string(k)).state(), "Winning");
    ASSERT_TRUE(AudioManager::Instance(h.world()));
    EXPECT_TRUE(AudioManager::Instance(h.world())->AudioPlayer->IsPlaying());
}

TEST_F(MainMenuTest, AnInitialisedRecordKeepsItsProgressAndTheSoundSwitch) {
    LoadBare({{"Mute", 0}, {"Coins", 0}, {"EXPLevel", 3}, {"CurrentEXP", 7}, {"RequiredEXP", 19}});
    EXPECT_EQ(h.store().GetInt("Coins"), 0);
    EXPECT_EQ(h.store().GetInt("SpeedOwned"), 0);  // never written: the defaults did not run
    EXPECT_FLOAT_EQ(MasterVolume(h.world()), 0.0f);
    // The stored switch picks the entry of "MuteVisuals": 0 gives "off" and 1 gives "on".
    EXPECT_EQ(h.Get<Button>("Sound").picture, "off");
    EXPECT_EQ(Text("Level"), "Level 3");
    EXPECT_EQ(Text("Progress"), "7 / 19");
}

// The thresholds are levels 2, 5, 10 and 15, and the highest one reached decides both counts.
// Level 14 still gets the pair of level 10, four skins and four modes, while level 15 raises only
// the modes, to five. Below level 2 nothing is written.
TEST_F(MainMenuTest, TheUnlockRuleWritesTheCountsOfTheHighestThresholdReached) {
    struct Case {
        int level, skins, modes;
    };
    // Stored counts of 9 show which levels write nothing.
    const Case cases[] = {{1, 9, 9},  {2, 2, 2},       {4, 2, 2},  {5, 3, 3},
                          {9, 3, 3},  {10, 4, 4},      {14, 4, 4}, {15, 4, 5},
                          {40, 4, 5}, {INT_MAX, 4, 5}, {0, 9, 9},  {-3, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The nines are stored anew on each pass, since the store is shared and the pass before
        // may have overwritten them.
        LoadBare({{"EXPLevel", c.level}, {"UnlockedSkins", 9}, {"UnlockedModes", 9}});
        EXPECT_EQ(h.store().GetInt("UnlockedSkins"), c.skins);
        EXPECT_EQ(h.store().GetInt("UnlockedModes"), c.modes);
    }
}

TEST_F(MainMenuTest, ProgressPrintsThePointsAsWholeNumbersAndFillsTheBarByTheirRatio) {
    struct Case {
        int current, required;
        const char* text;
        float fill;
    };
    // 13 of 25 fills 0.52 of the bar. In the large case INT_MAX becomes 2^31 as a float and
    // 16777217 rounds to 2^24, so the fill is 1/128. A requirement of 0 must not reach the bar as
    // an infinite ratio, nor -4 of 10 as -0.4.
    const Case cases[] = {
        {13, 25, "13 / 25", 0.52f},
        {0, 10, "0 / 10", 0.0f},
        {25, 25, "25 / 25", 1.0f},
        // Past 2^24 a float has no whole number of its own for every count: printed exactly.
        {16777217, INT_MAX, "16777217 / 2147483647", 16777217.0f / 2147483648.0f},
        // A damaged record: no requirement, negative points. The bar stays empty.
        {5, 0, "5 / 0", 0.0f},
        {-4, 10, "-4 / 10", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Level 1 lies below the first unlock threshold, so that rule stays out of these cases.
        // With 25 of 25 the menu just shows a full bar and leaves the points as they are.
        LoadBare({{"EXPLevel", 1}, {"CurrentEXP", c.current}, {"RequiredEXP", c.required}});
        EXPECT_EQ(Text("Progress"), c.text);
        EXPECT_FLOAT_EQ(h.Get<Image>("Bar").fillAmount, c.fill);
    }
}

TEST_F(MainMenuTest, TheSoundButtonTogglesTheStoredSwitchTheVolumeAndThePicture) {
    struct Case {
        int stored, afterOne;
    };
    // A damaged 2 counts as sound on, as everywhere else that reads the switch.
    for (const Case c : {Case{1, 0}, Case{0, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.stored);
        LoadBare({{"Mute", c.stored}});
        // For a stored 2 this is already "on", so the value has to be brought into range before it
        // picks one of the two pictures.
        const std::string before = h.Get<Button>("Sound").picture;
        h.world().FindByName("Menu")->GetComponent<MainMenuManager>()->MuteButton();
        EXPECT_EQ(h.store().GetInt("Mute"), c.afterOne);
        EXPECT_FLOAT_EQ(MasterVolume(h.world()), static_cast<float>(c.afterOne));
        EXPECT_EQ(h.Get<Button>("Sound").picture, c.afterOne ? "on" : "off");
        h.world().FindByName("Menu")->GetComponent<MainMenuManager>()->MuteButton();
        // The second press lands on a clean 0 or 1: a damaged 2 goes to 0 and then to 1, never
        // back to 2.
        EXPECT_EQ(h.store().GetInt("Mute"), 1 - c.afterOne);
        EXPECT_FLOAT_EQ(MasterVolume(h.world()), static_cast<float>(1 - c.afterOne));
        EXPECT_EQ(h.Get<Button>("Sound").picture, before);
    }
}

TEST_F(MainMenuTest, TheButtonsLeadToTheOtherMenusAndTheMusicPlaysOnUnbroken) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case c : {Case{"StartButton", "Level Choose"}, Case{"ShopButton", "Shop"},
                         Case{"SkinsButton", "Skins"}}) {
        SCOPED_TRACE(c.scene);
        h.Load("Main Menu");
        h.Step();
        // The pointer is kept across the scene changes on purpose: the same address afterwards
        // means that the music object lived on and was not rebuilt.
        AudioManager* music = AudioManager::Instance(h.world());
        // Taken once the menu is running, so any later start of a sound, a restart of the music
        // included, would raise the count.
        const int plays = h.audio().PlayCount();
        h.Click(c.button);
        // One step carries out the load, and the second gives the new scene a frame in which a
        // second music object or a restart would show.
        h.Step(2);
        EXPECT_EQ(h.world().activeSceneName(), c.scene);
        EXPECT_EQ(AudioManager::Instance(h.world()), music);
        // Coming back to the main menu loads its scene again on later passes, and that must not
        // leave a second player beside the surviving one.
        EXPECT_EQ(h.world().ComponentsOfType<AudioManager>().size(), 1u);
        EXPECT_EQ(h.audio().PlayCount(), plays);
        // Escape is the way back from each of them.
        h.KeyDown("escape");
        h.KeyUp("escape");
        h.Step(2);
        EXPECT_EQ(h.world().activeSceneName(), "Main Menu");
        EXPECT_EQ(AudioManager::Instance(h.world()), music);
    }
}

TEST_F(MainMenuTest, EscapeOnTheMainMenuLeavesEverythingAsItWas) {
    h.Load("Main Menu");
    h.Step();
    // Taken after the first step, so the defaults written on a fresh record are already in it and
    // only changes made by escape would differ.
    const auto stored = h.store().All();
    h.KeyDown("escape");
    // Here the key stays down over a whole frame, so a reaction to the press, to holding the key
    // or to its release would all come to light.
    h.Step();
    h.KeyUp("escape");
    h.Step(2);
    EXPECT_EQ(h.world().activeSceneName(), "Main Menu");
    // The scene name alone could not tell an untouched menu from one with a load still waiting.
    EXPECT_FALSE(h.world().HasPendingLoad());
    EXPECT_EQ(h.store().All(), stored);
}

}  // namespace
}  // namespace glint::test
