// The classic level screen on the game's own level template: panels, coins, power-ups, pause,
// the add-time offer, the end panels and where their buttons lead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>

#include "classic_level.h"
#include "engine/ads/ad_settings.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/nav/nav_agent.h"
#include "game/ads/inter_add_time.h"
#include "game/classic/canvas_script.h"
#include "game/classic/dia_nav.h"
#include "game/classic/timer_controller_2m.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"
#include "support/harness.h"
#include "support/scripted_ad_provider.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;
using Phase = CanvasScript::Phase;

// Two diamonds far from the spawn point and five coins; tests move them onto the character.
std::string Pickups() {
    std::string s =
        Placed("D1", "Diamond", {-15, 0.8f, 15}) + Placed("D2", "Diamond", {15, 0.8f, 15});
    for (int i = 0; i < 5; ++i)
        s += Placed("C" + std::to_string(i), "Coin", {-15.0f + 2.0f * i, 0.7f, 5.0f});
    return s;
}

class LevelScreenTest : public ::testing::Test {
public:
    explicit LevelScreenTest(const std::string& assets = "") : h(assets) {}
    void Load(int minutesLeft = 1, const std::string& scene = "Level 7") {
        h.LoadText(ClassicLevel(minutesLeft, Pickups()), scene);
        h.Step();
    }
    void Touch(const std::string& name) {
        h.Object(name).transform().SetPosition(h.Object("Player").transform().position() +
                                               Vec3(0.0f, 0.8f, 0.0f));
        h.Step();
    }
    void Win() {
        Touch("D1");
        Touch("D2");
    }
    // Plays until the timer runs out.
    void RunOut() {
        for (int i = 0; i < 60 * 200 && screen().phase() == Phase::Playing; ++i) h.Step();
    }
    CanvasScript& screen() { return *CanvasScript::Instance(h.world()); }
    bool shown(const std::string& name) { return h.Object(name).activeInHierarchy(); }
    std::string text(const std::string& label) { return h.Get<TextLabel>(label).text; }
    int stored(const char* key) { return h.store().GetInt(key); }
    PlayerController& player() { return h.Get<PlayerController>("Player"); }
    int running(const char* routine) { return h.world().RunningRoutines(screen(), routine); }
    // Which of the five panels are up, in the order play, pause, offer, time up, completed.
    std::string panels() {
        std::string s;
        for (const char* p : {"PlayingCanvas", "PauseCanvas", "IncreaseTimeCanvas", "TimeUpCanvas",
                              "CompletedCanvas"})
            s += shown(p) ? "1" : "0";
        return s;
    }

    Harness h;
};

TEST_F(LevelScreenTest, TheLevelStartsOnThePlayDisplayWithItsCountsAndControls) {
    h.store().SetInt("MGOwned", 3);
    h.store().SetInt("SpeedOwned", 1);
    h.store().SetInt("Mute", 1);
    Load();
    EXPECT_EQ(panels(), "10000");
    EXPECT_EQ(text("DiamondText"), "0 / 2");
    EXPECT_EQ(text("CoinText"), "0");
    EXPECT_EQ(text("MGText"), "3");
    EXPECT_EQ(text("SpeedText"), "1");
    EXPECT_EQ(text("JumpText"), "0");
    EXPECT_EQ(text("TimerText"), "1 : 59");
    EXPECT_EQ(screen().TargetedLevelNum, 8);
    EXPECT_EQ(h.Get<Button>("MuteButton").picture, "sound_on");
    // The play rig's steering buttons are part of the play display; the minimap waits for the
    // map power-up.
    EXPECT_EQ(h.Object("Arrows").parent(), &h.Object("PlayingCanvas"));
    EXPECT_TRUE(shown("UpButton"));
    EXPECT_FALSE(shown("MiniMap"));
    // A power-up with nothing left is greyed.
    EXPECT_TRUE(h.Get<Button>("MGButton").interactable);
    EXPECT_FALSE(h.Get<Button>("JumpButton").interactable);
}

TEST_F(LevelScreenTest, CoinsAreBankedAtOnceAndTheDoubleRewardPaysThemAgain) {
    h.store().SetInt("Coins", 100);
    Load();
    for (int i = 0; i < 5; ++i) Touch("C" + std::to_string(i));
    EXPECT_EQ(text("CoinText"), "5");
    EXPECT_EQ(text("FinishCoinText1"), "5");
    EXPECT_EQ(text("FinishCoinText2"), "5");
    EXPECT_EQ(stored("Coins"), 105);
    Win();
    EXPECT_EQ(panels(), "00001");
    h.Click("DoubleButton1");
    EXPECT_FALSE(shown("DoubleButton1"));
    EXPECT_FALSE(h.Object("DoubleButton2").activeSelf());
    screen().DoubleReward();  // the rewarded ad was watched to the end
    EXPECT_EQ(text("FinishCoinText1"), "10");
    EXPECT_EQ(text("FinishCoinText2"), "10");
    EXPECT_EQ(stored("Coins"), 110);
}

TEST_F(LevelScreenTest, APowerUpIsAppliedThenItsCountStoredOneLess) {
    struct Case {
        const char* button;
        const char* key;
        const char* label;
        bool (*applied)(LevelScreenTest&);
    } cases[] = {
        {"SpeedButton", "SpeedOwned", "SpeedText",
         [](LevelScreenTest& t) { return t.player().speedMultiplier() == 2.0f; }},
        {"JumpButton", "JumpOwned", "JumpText",
         [](LevelScreenTest& t) { return t.player().IsJumping; }},
        {"MGButton", "MGOwned", "MGText",
         [](LevelScreenTest& t) { return DiaNav::instance(t.h.world())->AgentWorking; }},
        {"MapButton", "MapOwned", "MapText",
         [](LevelScreenTest& t) { return t.shown("MiniMap") && !t.shown("MapButton"); }},
    };
    for (const Case& c : cases)
        for (int count : {3, 1, 0}) {
            SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(count));
            h.store().SetInt(c.key, count);
            Load();
            h.Click(c.button);
            EXPECT_EQ(c.applied(*this), count > 0);
            const int left = count > 0 ? count - 1 : 0;
            EXPECT_EQ(stored(c.key), left);
            EXPECT_EQ(text(c.label), std::to_string(left));
        }
}

TEST_F(LevelScreenTest, TheMapStaysForTheRestOfTheLevel) {
    h.store().SetInt("MapOwned", 2);
    Load();
    h.Click("MapButton");
    h.StepSeconds(30.0);
    EXPECT_TRUE(shown("MiniMap"));
    EXPECT_FALSE(shown("MapButton"));
    EXPECT_EQ(stored("MapOwned"), 1);
}

TEST_F(LevelScreenTest, TheBoostHidesThePowerUpsButNotTheSteeringAndADiamondBringsThemBack) {
    h.store().SetInt("SpeedOwned", 2);
    Load();
    h.Click("SpeedButton");
    for (const char* b : {"MGButton", "SpeedButton", "JumpButton"}) EXPECT_FALSE(shown(b)) << b;
    EXPECT_TRUE(shown("UpButton"));
    EXPECT_TRUE(shown("MapButton"));
    // A diamond picked up outside a jump shows them again even while the boost runs...
    h.StepSeconds(1.0);
    Touch("D1");
    EXPECT_TRUE(shown("SpeedButton"));
    // ... and a second boost may start; the first one's end then shows them mid-boost.
    h.Click("SpeedButton");
    EXPECT_FALSE(shown("SpeedButton"));
    h.StepSeconds(4.0);
    EXPECT_TRUE(shown("SpeedButton"));
    EXPECT_EQ(player().speedMultiplier(), 1.0f);
}

TEST_F(LevelScreenTest, ABoostEndingDuringTheGuidesWalkLeavesTheButtonsToTheWalk) {
    h.store().SetInt("SpeedOwned", 1);
    h.store().SetInt("MGOwned", 1);
    Load();
    h.Click("SpeedButton");
    h.StepSeconds(4.5);
    h.Object("D1").transform().SetPosition({0, 0.8f, 15});  // 25 away: a 7 s walk
    screen().MGButtonON();  // as after a diamond: the guide's button is back
    h.Click("MGButton");
    EXPECT_FALSE(shown("UpButton"));
    h.StepSeconds(1.0);  // the boost ended meanwhile
    EXPECT_FALSE(shown("SpeedButton"));
    EXPECT_FALSE(shown("UpButton"));
    h.StepSeconds(7.0);
    EXPECT_EQ(h.world().FindByName("D1"), nullptr);
    EXPECT_TRUE(shown("SpeedButton"));
    EXPECT_TRUE(shown("UpButton"));
}

TEST_F(LevelScreenTest, PauseFreezesTheTimerTheCharacterAndTheRoutines) {
    h.store().SetInt("SpeedOwned", 1);
    Load();
    h.Down("UpButton");
    h.Click("SpeedButton");
    h.StepSeconds(1.0);
    h.Click("PauseButton");
    EXPECT_EQ(panels(), "01000");
    EXPECT_EQ(h.world().timeScale(), 0.0f);
    const std::string clock = text("TimerText");
    const Vec3 at = h.Object("Player").transform().position();
    h.StepSeconds(10.0);
    EXPECT_EQ(text("TimerText"), clock);
    EXPECT_EQ(h.Object("Player").transform().position(), at);
    EXPECT_EQ(player().speedMultiplier(), 2.0f);  // the boost waits too
    h.Click("ContinueButton");
    EXPECT_EQ(panels(), "10000");
    EXPECT_EQ(h.world().timeScale(), 1.0f);
    h.StepSeconds(4.1);
    EXPECT_EQ(player().speedMultiplier(), 1.0f);
    EXPECT_NE(text("TimerText"), clock);
}

TEST_F(LevelScreenTest, EscapePausesDuringPlayAndContinuesOnThePausePanel) {
    Load();
    h.KeyDown("escape");
    h.KeyUp("escape");
    EXPECT_EQ(panels(), "01000");
    h.KeyDown("escape");
    h.KeyUp("escape");
    EXPECT_EQ(panels(), "10000");
    EXPECT_EQ(h.world().timeScale(), 1.0f);
    // The steering keys do nothing on the pause panel: its buttons are off the screen.
    h.Click("PauseButton");
    h.KeyDown("w");
    EXPECT_EQ(player().walkingSpeed(), 0.0f);
}

TEST_F(LevelScreenTest, LeavingTheForegroundDuringPlayPausesButNotOnAnEndPanel) {
    Load();
    h.world().SetInBackground(true);
    h.world().SetInBackground(false);
    EXPECT_EQ(panels(), "01000");
    EXPECT_EQ(h.world().timeScale(), 0.0f);
    h.Click("ContinueButton");
    Win();
    h.world().SetInBackground(true);  // a full-screen ad after the level
    h.world().SetInBackground(false);
    EXPECT_EQ(panels(), "00001");
    EXPECT_EQ(h.world().timeScale(), 1.0f);
}

TEST_F(LevelScreenTest, CompletionShowsItsPanelAndAsksForTheAdSixSecondsLater) {
    Load();
    Win();
    EXPECT_EQ(panels(), "00001");
    EXPECT_FALSE(shown("UpButton"));
    EXPECT_EQ(player().walkingSpeed(), 0.0f);
    EXPECT_TRUE(h.Get<CameraController>("Main Camera").StopCam);
    EXPECT_EQ(running("WinningInterAd"), 1);
    h.StepSeconds(5.9);
    EXPECT_EQ(running("WinningInterAd"), 1);
    h.StepSeconds(0.2);
    EXPECT_EQ(running("WinningInterAd"), 0);
}

TEST_F(LevelScreenTest, AJumpEndingAfterTheLastDiamondLeavesTheTimerStopped) {
    h.store().SetInt("JumpOwned", 1);
    Load(0);
    Touch("D1");
    h.Click("JumpButton");
    h.StepSeconds(1.0);
    Touch("D2");
    EXPECT_EQ(panels(), "00001");
    h.StepSeconds(5.0);  // the jump has ended
    EXPECT_FALSE(player().IsJumping);
    EXPECT_TRUE(TimerController2M::instance(h.world())->StopTime);
    h.StepSeconds(70.0);
    EXPECT_EQ(screen().phase(), Phase::Completed);
    EXPECT_EQ(panels(), "00001");
}

TEST_F(LevelScreenTest, FirstTimeUpOffersTimeForNineSecondsThenTheTimeUpPanel) {
    Load(0);
    RunOut();
    EXPECT_EQ(panels(), "00100");
    EXPECT_EQ(text("OfferSecondsText"), "10");  // 9.1 s left, counted up to whole seconds
    h.StepSeconds(4.0);
    EXPECT_EQ(text("OfferSecondsText"), "6");
    EXPECT_EQ(panels(), "00100");
    h.StepSeconds(5.0);
    EXPECT_EQ(panels(), "00100");
    h.StepSeconds(0.15);
    EXPECT_EQ(panels(), "00010");
    EXPECT_EQ(screen().phase(), Phase::TimeUp);
    EXPECT_EQ(running("LosingInterAd"), 1);
    h.StepSeconds(0.65);
    EXPECT_EQ(running("LosingInterAd"), 0);
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Losing");
}

TEST_F(LevelScreenTest, TheAddTimeTapDoesNothingWithoutNetworkOrWithoutAnAdToShow) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network, but no ad has loaded" : "no network");
        ScriptedAds script;  // an ad that has loaded only when the test fills it
        script.InstallIn(h.world());
        h.world().SetNetwork(network ? Reachability::ReachableViaLocalAreaNetwork
                                     : Reachability::NotReachable);
        Load(0);
        if (!network) ScriptedAds::Fill(script.Latest(ads::AdUnitFor(h.world(), "INTERAddTime")));
        RunOut();
        h.StepSeconds(2.0);
        h.Click("AddTimeButton");
        EXPECT_EQ(panels(), "00100");
        EXPECT_TRUE(screen().CanContinue);
        h.StepSeconds(7.2);
        EXPECT_EQ(panels(), "00010");
    }
}

TEST_F(LevelScreenTest, AfterTheOfferWasTakenTheNextTimeUpGoesStraightToItsPanel) {
    Load(0);
    screen().CanContinue = false;
    RunOut();
    EXPECT_EQ(panels(), "00010");
    EXPECT_EQ(running("LosingOrder"), 0);
}

TEST_F(LevelScreenTest, AdTimeResultsOutsideTheWaitForTheAdChangeNothing) {
    Load(0);
    screen().RewardTime();
    screen().RewardTimeFailed();
    EXPECT_EQ(panels(), "10000");
    EXPECT_EQ(TimerController2M::instance(h.world())->MinutesLeft, 0);
    RunOut();
    screen().RewardTime();  // during the offer, before any tap
    EXPECT_EQ(panels(), "00100");
    EXPECT_TRUE(TimerController2M::instance(h.world())->StopTime);
}

// With an add-time ad to show, the tap hides the offer and waits for the ad; its close grants
// three minutes and play goes on; an ad that never reports closing ends the offer as if it had
// run out, so the screen is never left without a panel.
TEST_F(LevelScreenTest, TakingTheOfferWaitsForTheAdAndItsOutcome) {
    for (bool closes : {true, false}) {
        SCOPED_TRACE(closes ? "the ad closes" : "the ad never reports closing");
        ScriptedAds script;
        script.InstallIn(h.world());
        h.world().SetNetwork(Reachability::ReachableViaLocalAreaNetwork);
        Load(0);
        ScriptedAds::Ad& ad = script.Latest(ads::AdUnitFor(h.world(), "INTERAddTime"));
        ScriptedAds::Fill(ad);
        const Vec3 heading = h.Object("Player").transform().forward();
        RunOut();
        ASSERT_TRUE(INTERAddTime::instance(h.world())->CanShowVideoAd());
        h.Click("AddTimeButton");
        EXPECT_EQ(panels(), "00000");
        EXPECT_FALSE(screen().CanContinue);
        EXPECT_EQ(ad.shows, 1);
        if (closes) {
            // A short ad: it closes before the character has finished its losing turn.
            h.StepSeconds(0.2);
            ScriptedAds::Raise(ad, ads::AdEventKind::Closed);
            h.Step();
            EXPECT_EQ(panels(), "10000");
            h.Step();
            EXPECT_EQ(text("TimerText"), "2 : 59");
            EXPECT_FALSE(h.Get<CameraController>("Main Camera").StopCam);
            // Turned back to its heading, and standing.
            h.StepSeconds(1.0);
            EXPECT_LT(glm::length(h.Object("Player").transform().forward() - heading), 1e-3f);
            EXPECT_EQ(h.Get<Animator>("Player").state(), "Idle");
            EXPECT_EQ(player().walkingSpeed(), 0.0f);
            // The next time-up goes straight to the time-up panel.
            RunOut();
            EXPECT_EQ(panels(), "00010");
        } else {
            h.StepSeconds(INTERAddTime::kCloseWaitSeconds + 0.5);
            EXPECT_EQ(panels(), "00010");
            EXPECT_EQ(screen().phase(), Phase::TimeUp);
        }
    }
}

TEST_F(LevelScreenTest, TheSoundSwitchTogglesTheStoreTheVolumeAndThePicture) {
    h.store().SetInt("Mute", 1);
    Load();
    EXPECT_EQ(h.audio().MasterVolume(), 1.0f);
    h.Click("MuteButton");
    EXPECT_EQ(stored("Mute"), 0);
    EXPECT_EQ(h.audio().MasterVolume(), 0.0f);
    EXPECT_EQ(h.Get<Button>("MuteButton").picture, "sound_off");
    h.Click("MuteButton");
    EXPECT_EQ(stored("Mute"), 1);
    EXPECT_EQ(h.audio().MasterVolume(), 1.0f);
    EXPECT_EQ(h.Get<Button>("MuteButton").picture, "sound_on");
    // A damaged value counts as sound on, and the switch still turns it off.
    h.store().SetInt("Mute", 7);
    h.Click("MuteButton");
    EXPECT_EQ(stored("Mute"), 0);
}

// Scene loads, in a folder of scenes of its own (the game's templates, a main menu, the level
// that follows and the last level).
class LevelScreenLoadTest : public LevelScreenTest {
protected:
    LevelScreenLoadTest() : LevelScreenTest(Folder()) {}
    static std::string Folder() {
        const fs::path dir = fs::path(::testing::TempDir()) / "glint_level_screen_assets";
        fs::create_directories(dir / "scenes");
        for (const char* linked : {"templates", "shared"})
            if (!fs::exists(dir / linked))
                fs::create_directory_symlink(fs::path(GLINT_ASSETS_DIR) / linked, dir / linked);
        const std::string level = ClassicLevel(1, Pickups());
        for (const char* name : {"Level 7", "Level 8", "Level 100"})
            std::ofstream(dir / "scenes" / (std::string(name) + ".json")) << level;
        std::ofstream(dir / "scenes" / "Main Menu.json") << R"({"objects": []})";
        return dir.string();
    }
    std::string After(const std::string& scene, const std::string& button, bool win) {
        h.Load(scene);
        h.Step();
        if (win) Win();
        h.Click(button);
        h.Step();
        return h.world().activeSceneName();
    }
};

TEST_F(LevelScreenLoadTest, EndAndPauseButtonsLeadWhereTheySay) {
    EXPECT_EQ(After("Level 7", "Completed Next", true), "Level 8");
    EXPECT_EQ(After("Level 100", "Completed Next", true), "Main Menu");
    EXPECT_EQ(After("Level 7", "Completed Home", true), "Main Menu");
    // A retry starts the level afresh: no coins, the offer available again.
    h.Load("Level 7");
    h.Step();
    Touch("C0");
    Win();
    h.Click("Completed Retry");
    h.Step(2);
    EXPECT_EQ(h.world().activeSceneName(), "Level 7");
    EXPECT_EQ(screen().CollectedCoinsInLevel, 0);
    EXPECT_EQ(panels(), "10000");
    // From the pause panel, with the time running again.
    h.Click("PauseButton");
    h.Click("PauseRetryButton");
    EXPECT_EQ(h.world().timeScale(), 1.0f);
    h.Step();
    EXPECT_EQ(h.world().activeSceneName(), "Level 7");
    EXPECT_EQ(After("Level 8", "PauseButton", false), "Level 8");
    h.Click("PauseHomeButton");
    h.Step();
    EXPECT_EQ(h.world().activeSceneName(), "Main Menu");
    EXPECT_EQ(h.world().timeScale(), 1.0f);
}

}  // namespace
}  // namespace glint::test
