// The mode screens: scores and the live ranking, experience and the level-up rule, power-ups,
// pause and sound, time-up with its offer, completion and the next match, on the modes' real
// screen templates.
#include "game/arena/arena_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/ads/ad_settings.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_backend.h"
#include "engine/nav/nav_agent.h"
#include "game/arena/modes_time.h"
#include "game/common/progress_record.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"
#include "match_scene.h"
#include "support/harness.h"
#include "support/scripted_ad_provider.h"

namespace glint::test {
namespace {

// Fixture for driving a mode screen through a whole match without a real ad service or clock.
// Tests call Load() first, since the accessors look objects up by name in the loaded scene. They
// then act through button clicks, direct calls on the screen or scripted ad events, step frames,
// and read the outcome from labels, shown panels and the stored record.
class ArenaScreenTest : public ::testing::Test {
protected:
    // No ad fills unless a test fills it.
    ArenaScreenTest() { ads.InstallIn(h.world()); }
    // The ad of the placement `name`, filled: ready to show.
    ScriptedAds::Ad& ReadyAd(const char* name) {
        // Latest() picks the newest ad made for the placement's unit, so the scene must be loaded
        // and its placements must have made their ads before this is called. The returned
        // reference lets a test count the shows and raise the close or reward event by hand.
        ScriptedAds::Ad& ad = ads.Latest(ads::AdUnitFor(h.world(), name));
        ScriptedAds::Fill(ad);
        h.Step();  // the loaded event reaches the placement
        return ad;
    }
    // Loads a match of the mode `stem`. The time-up tests pass 0 for `minutes`, which still leaves
    // a match of 30 seconds. `marks` is the JSON list of reward times handed to the scene.
    void Load(const std::string& stem = "Collect Diamonds", int diamonds = 20, int minutes = 1,
              const std::string& marks = "[20, 40, 50, 60]") {
        // The record goes in before the scene, so that the first frame already finds the level,
        // experience and switches it reads from the store.
        WriteFirstRunDefaults(h.store());
        h.LoadText(MatchScene(stem, Diamonds(diamonds), minutes, marks));
        h.Step();
    }
    // Looked up afresh on each call because a load replaces the scene's objects; a reference kept
    // across Load() or a next match would dangle.
    ArenaScreen& screen() { return *h.Object("Screen").GetComponent<ArenaScreen>(); }
    ModesTime& clock() { return h.Get<ModesTime>("Match Clock"); }
    const std::string& Text(const std::string& label) { return h.Get<TextLabel>(label).text; }
    bool Shown(const std::string& object) { return h.Object(object).activeInHierarchy(); }
    int Stored(const char* key) { return h.store().GetInt(key); }
    // The characters from the first slot to the last, read off where their rows stand.
    std::vector<int> RowOrder() {
        // A slot on which no row stands exactly keeps -1. Rows that are off their slots, or two
        // rows on the same slot, therefore make the comparison with a full order fail.
        std::vector<int> order(4, -1);
        for (int i = 0; i < 4; ++i) {
            const Vec2 at = h.Get<Widget>("Row " + std::to_string(i)).position;
            for (int rank = 0; rank < 4; ++rank)
                if (at == screen().RanksPos[static_cast<size_t>(rank)])
                    order[static_cast<size_t>(rank)] = i;
        }
        return order;
    }
    // Gives the panels in the fixed order of this list, so tests can compare with an exact list.
    // That also proves that no other of the five is showing; an empty result means that none is
    // up, as while an ad covers the game.
    std::vector<std::string> ShownPanels() {
        std::vector<std::string> out;
        for (const char* p : {"Playing Canvas", "Pause Canvas", "Increase Time Canvas",
                              "Completed Canvas", "Next Canvas"})
            if (Shown(p)) out.push_back(p);
        return out;
    }
    // Steps frames until `done` holds (at most a minute) and returns the game time it took.
    template <class F>
    double SecondsUntil(F done) {
        // The condition is checked before each step, so one that already holds gives 0. Running
        // out of the 3600 frames reports no failure by itself: callers check the returned time or
        // the state afterwards.
        const double start = h.world().time();
        for (int f = 0; f < 3600 && !done(); ++f) h.Step();
        return h.world().time() - start;
    }
    // True only when everything that moves has halted: each rival's agent is stopped and its
    // animation idle, the camera no longer follows, and the player holds the winning pose. Time-up
    // and completion both have to bring this about.
    bool ArenaStopped() {
        for (GameObject* rival : h.world().FindAllWithTag("Enemy")) {
            if (!rival->GetComponent<NavAgent>()->isStopped()) return false;
            if (rival->GetComponent<Animator>()->state() != "Idle") return false;
        }
        return CameraController::Instance(h.world())->StopCam &&
               h.Get<Animator>("Player").state() == "Winning";
    }
    Harness h;
    // Declared after the harness and so destroyed before it, while the world it was installed in
    // still exists.
    ScriptedAds ads;
};

using Panels = std::vector<std::string>;

TEST_F(ArenaScreenTest, FirstFrameShowsTheStartOfTheMatch) {
    Load();
    EXPECT_EQ(h.Get<PlayerController>("Player").ModeIndex, mode::kCollectDiamonds);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text("Ch" + std::to_string(i) + " Score"), "0");
    // With all scores at 0 the tie rule alone decides: the higher index stands higher, so
    // character 3 is first and the player, skin 0, is last.
    EXPECT_EQ(RowOrder(), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(Text("Diamonds Left"), "20");
    EXPECT_EQ(Text("Speed Count"), "0");
    EXPECT_EQ(Text("Jump Count"), "0");
    EXPECT_EQ(ShownPanels(), (Panels{"Playing Canvas"}));
    EXPECT_EQ(h.Get<Button>("Mute Button").picture, "sound_on");
    EXPECT_EQ(h.audio().MasterVolume(), 1.0f);
    // The three rivals of the other skins.
    std::set<std::string> rivals;
    for (GameObject* r : h.world().FindAllWithTag("Enemy")) rivals.insert(r->name());
    EXPECT_EQ(rivals, (std::set<std::string>{"Rival 1", "Rival 2", "Rival 3"}));
}

// Each case is followed from the pickups through the live rows to the completion panel, so the
// ranking, the award, the badge and the final standings must agree. In the tie case characters 0,
// 1 and 2 have five diamonds each and 3 has none: the order is 2, 1, 0, 3, which puts skin 1
// second and earns it 6.
TEST_F(ArenaScreenTest, RowsMoveToTheSlotsOfTheirRanksAndTheRankGivesTheExperience) {
    struct Case {
        const char* what;
        std::vector<int> takes;  // AddScore calls, in order
        int skin;
        std::vector<int> order;  // characters from first to last
        int playerRank;
    } cases[] = {
        {"character 0 takes one", {0}, 0, {0, 3, 2, 1}, 0},
        {"nobody scores: the higher index ranks higher", {}, 0, {3, 2, 1, 0}, 3},
        {"skin 1 ties rival 2 (above) and rival 0 (below)",
         {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0},
         1,
         {2, 1, 0, 3},
         1},
        {"skin 2 third", {3, 3, 1}, 2, {3, 1, 2, 0}, 2},
        {"an index outside 0 to 3 scores for no one", {7, 2}, 0, {2, 3, 1, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        // The skin is stored after the scene has started, so the case holds only if completion
        // goes by the store and not by a skin remembered from the first frame.
        h.store().SetInt(keys::kSkinNum, c.skin);
        // A requirement of 100 lies above the largest award, 10, so no level-up subtracts anything
        // and the stored experience equals the award itself.
        h.store().SetInt(keys::kRequiredEXP, 100);
        h.store().SetInt(keys::kCurrentEXP, 0);
        for (int who : c.takes) screen().AddScore(who);
        // The count drops for each call, even one with an index outside 0 to 3: the case {7, 2}
        // leaves 18 although only character 2 scored.
        EXPECT_EQ(Text("Diamonds Left"), std::to_string(20 - c.takes.size()));
        // Rows move when the repeating ranking update runs, not inside AddScore, so a quarter of a
        // second has to pass before they are read.
        h.StepSeconds(0.25);
        EXPECT_EQ(RowOrder(), c.order);
        screen().LevelCompleted();
        const int exp[] = {10, 6, 3, 1};
        EXPECT_EQ(Text("Finish EXP"), std::to_string(exp[c.playerRank]));
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(Shown("Rank Badge " + std::to_string(r + 1)), r == c.playerRank);
        EXPECT_EQ(Stored(keys::kCurrentEXP), exp[c.playerRank]);
        // The final standings: first to last, each with its diamonds, the player's row marked.
        for (int r = 0; r < 4; ++r) {
            const std::string row = "Standing " + std::to_string(r + 1);
            const int who = c.order[static_cast<size_t>(r)];
            const auto diamonds = std::count(c.takes.begin(), c.takes.end(), who);
            EXPECT_EQ(Text(row + " Score"), std::to_string(diamonds)) << row;
            EXPECT_EQ(h.Get<Image>(row + " Face").picture, "face" + std::to_string(who)) << row;
            EXPECT_EQ(Shown(row + " Mark"), r == c.playerRank) << row;
        }
    }
}

// Loads the scene directly, without the first-run record, and with the skin stored beforehand,
// because the marks are checked after a single frame.
TEST_F(ArenaScreenTest, TheLiveRankingMarksThePlayersRow) {
    for (int skin : {0, 2, 3, 9}) {
        SCOPED_TRACE(skin);
        h.store().SetInt(keys::kSkinNum, skin);
        h.LoadText(MatchScene("Catch", Diamonds(5), 1, "[20]"));
        h.Step();
        const int player = skin > 3 ? 0 : skin;  // a skin out of range plays as skin 0
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Shown("Row " + std::to_string(i) + " Mark"), i == player) << i;
    }
}

TEST_F(ArenaScreenTest, TheLastDiamondCompletesTheMatchAtOnceAndHaltsTheClock) {
    // Two diamonds, so that the first pickup shows the match going on and the second brings the
    // count to zero.
    Load("Collect Diamonds", 2);
    screen().AddScore(0);
    EXPECT_FALSE(screen().completed());
    screen().AddScore(1);
    EXPECT_TRUE(screen().completed());
    EXPECT_TRUE(clock().StopTime);
    EXPECT_EQ(ShownPanels(), (Panels{"Completed Canvas"}));
    EXPECT_TRUE(ArenaStopped());
    // Skin 0 lost the tie with character 1: second place, 6 points.
    EXPECT_EQ(Text("Finish EXP"), "6");
    EXPECT_EQ(Stored(keys::kCurrentEXP), 6);
    // A second pickup in the same frame (or during the offer) awards nothing more.
    screen().AddScore(2);
    EXPECT_EQ(Stored(keys::kCurrentEXP), 6);
    // The ranking stands still from here on.
    EXPECT_FALSE(screen().IsInvoking("UpdateRanking"));
}

TEST_F(ArenaScreenTest, WhereDiamondsKeepComingTheCountIsRecountedAndZeroCompletesNothing) {
    for (const char* stem : {"Catch", "Diamond Rain", "Jumpy Diamonds"}) {
        SCOPED_TRACE(stem);
        // With a single diamond the first pickup already takes the shown count to 0, which in
        // Collect Diamonds would complete the match. AddScore only lowers the number; it takes no
        // diamond out of the arena, which is why the recount below finds two.
        Load(stem, 1);
        screen().AddScore(0);
        EXPECT_EQ(Text("Diamonds Left"), "0");
        EXPECT_FALSE(screen().completed());
        // The recount reads the arena: the diamond nobody removed is still there, and a new
        // one arrives.
        h.world().Instantiate(h.world().FindTemplate("Diamond"), {0, 0.8f, 30});
        h.StepSeconds(0.25);
        EXPECT_EQ(Text("Diamonds Left"), "2");
        EXPECT_EQ(Text("Ch0 Score"), "1");
    }
}

// Reaching the requirement exactly is enough: 9 of 10 stays on level 1, 10 of 10 gives level 2
// with 0 left. The old requirement is subtracted and the new one follows from the new level. From
// 0 of 10, an award of 40 gives level 2 with 30 left, already above the next requirement of 25,
// yet no second level follows. Only the next call, even with an award of 0, turns 30 of 25 into
// level 3 with 5 left.
TEST_F(ArenaScreenTest, TheLevelUpRuleRaisesAtMostOneLevelAndSetsTheNextRequirement) {
    struct Case {
        int level, current, required, award;
        int newLevel, newCurrent, newRequired;
    } cases[] = {
        {1, 0, 10, 9, 1, 9, 10},    {1, 0, 10, 10, 2, 0, 25},    {1, 0, 10, 40, 2, 30, 25},
        {2, 30, 25, 0, 3, 5, 40},   {3, 0, 50, 50, 4, 0, 50},    {9, 10, 50, 45, 10, 5, 65},
        {19, 0, 65, 70, 20, 5, 80}, {29, 79, 80, 1, 30, 0, 100}, {30, 0, 100, 100, 31, 0, 100},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " +" << c.award);
        // All three values are set anew for each case, so the cases share one loaded scene and do
        // not depend on their order.
        h.store().SetInt(keys::kEXPLevel, c.level);
        h.store().SetInt(keys::kCurrentEXP, c.current);
        h.store().SetInt(keys::kRequiredEXP, c.required);
        screen().IncreaseExp(c.award);
        EXPECT_EQ(Stored(keys::kEXPLevel), c.newLevel);
        EXPECT_EQ(Stored(keys::kCurrentEXP), c.newCurrent);
        EXPECT_EQ(Stored(keys::kRequiredEXP), c.newRequired);
    }
}

TEST_F(ArenaScreenTest, DoubleRewardShowsTwiceTheAwardAndAddsItOnceMore) {
    Load();
    // Twice 8 would pass the first-run requirement of 10 and raise the level; at 100 the sum of 16
    // can be read straight from the store.
    h.store().SetInt(keys::kRequiredEXP, 100);
    // The same award for all four ranks keeps the test independent of where the player ends up.
    screen().EXPAccordingToRank = {8, 8, 8, 8};
    screen().LevelCompleted();
    EXPECT_EQ(Text("Finish EXP"), "8");
    screen().DoubleReward();
    EXPECT_EQ(Text("Finish EXP"), "16");
    EXPECT_EQ(Stored(keys::kCurrentEXP), 16);
}

// Here the rank comes from who took the diamond, not from comparing scores: the taker is first,
// and a player who did not take it is last, whether a rival did or nobody. The awards also differ
// from the other modes' at both ends, 12 for first and 2 for last.
TEST_F(ArenaScreenTest, OneDiamondRanksFirstForTheTakerAndLastOtherwise) {
    struct Case {
        const char* what;
        int takenBy;  // -1: nobody, time runs out
        int rank;
    } cases[] = {
        {"the player takes it", 0, 0}, {"a rival takes it", 2, 3}, {"time runs out", -1, 3}};
    const int exp[] = {12, 6, 3, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("One Diamond", 1, 0);
        if (c.takenBy >= 0) {
            screen().AddScore(c.takenBy);
            EXPECT_TRUE(clock().StopTime);
        } else {
            // The clock takes 30 seconds to run out and the unanswered extra-time offer lasts
            // another 6; the 0.2 leaves room for frame rounding. Completion comes only after both.
            h.StepSeconds(30.2 + 6.0);
            EXPECT_EQ(screen().WinnerIndex, ArenaScreen::kNoWinner);
        }
        EXPECT_TRUE(screen().completed());
        EXPECT_EQ(Text("Finish EXP"), std::to_string(exp[c.rank]));
        EXPECT_TRUE(Shown("Rank Badge " + std::to_string(c.rank + 1)));
    }
}

// AddPowerUps is called directly with a mark, so no match time has to pass. Each reward adds one
// speed boost and, except in One Diamond, one jump. The minimap appears only at the mode's own
// mark, 50 in Collect Diamonds and 40 in the other two, and then takes the place of the map
// button.
TEST_F(ArenaScreenTest, RewardsRaiseTheMatchCountersAndTheMapMarkShowsTheMinimap) {
    struct Case {
        const char* stem;
        float mark;
        int jumps;
        bool map;
    } cases[] = {{"Collect Diamonds", 40, 1, false},
                 {"Collect Diamonds", 50, 1, true},
                 {"One Diamond", 40, 0, true},
                 {"One Diamond", 50, 0, false},
                 {"Jumpy Diamonds", 40, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stem << " at " << c.mark);
        Load(c.stem);
        const int speedOwned = Stored(keys::kSpeedOwned);
        screen().AddPowerUps(c.mark);
        EXPECT_EQ(screen().SpeedCounter, 1);
        EXPECT_EQ(screen().JumpCounter, c.jumps);
        EXPECT_EQ(Text("Speed Count"), "1");
        EXPECT_EQ(Shown("MiniMap"), c.map);
        EXPECT_EQ(Shown("Map Button"), !c.map);
        EXPECT_EQ(Stored(keys::kSpeedOwned), speedOwned);  // the stored power-ups stay out of it
    }
}

TEST_F(ArenaScreenTest, PowerUpButtonsSpendTheMatchCountersAndHideWhileTheEffectRuns) {
    Load();
    PlayerController& player = h.Get<PlayerController>("Player");
    // With none left a button stays, greyed, as on the classic screen.
    EXPECT_FALSE(h.Get<Button>("Speed Button").interactable);
    EXPECT_FALSE(h.Get<Button>("Jump Button").interactable);
    h.Click("Speed Button");
    EXPECT_EQ(player.speedMultiplier(), 1.0f);  // none to spend
    screen().AddPowerUps(20);
    EXPECT_TRUE(h.Get<Button>("Speed Button").interactable);
    EXPECT_TRUE(h.Get<Button>("Jump Button").interactable);
    // The second reward makes two of each power-up, so that spending one still leaves a count of 1
    // and an enabled button once the effect is over.
    screen().AddPowerUps(35);
    h.Click("Speed Button");
    EXPECT_EQ(player.speedMultiplier(), 2.0f);
    EXPECT_EQ(Text("Speed Count"), "1");
    EXPECT_FALSE(Shown("Speed Button"));
    EXPECT_FALSE(Shown("Jump Button"));
    // Just past the end of the boost; both buttons were hidden during it, so the two effects
    // cannot be started on top of each other.
    h.StepSeconds(5.1);
    EXPECT_TRUE(Shown("Speed Button"));
    EXPECT_TRUE(Shown("Jump Button"));
    h.Click("Jump Button");
    EXPECT_TRUE(player.IsJumping);
    EXPECT_EQ(Text("Jump Count"), "1");
    // A jump halts the match clock while it lasts, so flying costs no playing time.
    EXPECT_TRUE(clock().StopTime);
    h.StepSeconds(5.6);
    EXPECT_FALSE(clock().StopTime);
    h.Click("Speed Button");
    h.StepSeconds(5.1);
    EXPECT_EQ(Text("Speed Count"), "0");
    EXPECT_FALSE(h.Get<Button>("Speed Button").interactable);
    EXPECT_TRUE(h.Get<Button>("Jump Button").interactable);
}

// The end of a jump normally sets the clock going again. Here the last diamond falls one second
// into the jump, so the jump ends after completion and must leave the clock alone, or a finished
// match could still run out of time.
TEST_F(ArenaScreenTest, ASuperJumpEndingAfterTheMatchIsWonLeavesTheClockHalted) {
    Load("Collect Diamonds", 1);
    screen().AddPowerUps(20);
    screen().JumpPowerUp();
    h.StepSeconds(1.0);
    screen().AddScore(0);
    ASSERT_TRUE(screen().completed());
    h.StepSeconds(5.0);
    EXPECT_FALSE(h.Get<PlayerController>("Player").IsJumping);
    EXPECT_TRUE(clock().StopTime);
}

TEST_F(ArenaScreenTest, PauseFreezesTheMatchAndContinueGoesOnWhereItStood) {
    Load();
    h.StepSeconds(2.0);
    h.Click("Pause Button");
    EXPECT_EQ(h.world().timeScale(), 0.0f);
    EXPECT_EQ(ShownPanels(), (Panels{"Pause Canvas"}));
    const std::string time = Text("Timer Text");
    // Frames go on while paused, but at a time scale of 0 the match clock must not move.
    h.StepSeconds(3.0);
    EXPECT_EQ(Text("Timer Text"), time);
    h.Click("Continue Button");
    EXPECT_EQ(h.world().timeScale(), 1.0f);
    EXPECT_EQ(ShownPanels(), (Panels{"Playing Canvas"}));
    h.Click("Pause Button");
    h.Click("Pause Home Button");
    // Leaving through the pause panel has to restore the time scale too, or the freeze could
    // outlive the match.
    EXPECT_EQ(h.world().timeScale(), 1.0f);
    EXPECT_TRUE(h.world().HasPendingLoad());
}

TEST_F(ArenaScreenTest, LeavingTheForegroundInPlayPausesTheMatch) {
    Load();
    h.world().SetInBackground(true);
    h.world().SetInBackground(false);
    EXPECT_EQ(ShownPanels(), (Panels{"Pause Canvas"}));
    EXPECT_EQ(h.world().timeScale(), 0.0f);
    // Not behind the completion panel: the after-level ad takes the foreground there.
    h.Click("Continue Button");
    screen().LevelCompleted();
    h.world().SetInBackground(true);
    h.world().SetInBackground(false);
    EXPECT_EQ(ShownPanels(), (Panels{"Completed Canvas"}));
    EXPECT_EQ(h.world().timeScale(), 1.0f);
}

TEST_F(ArenaScreenTest, TheSoundButtonTogglesTheStoredSwitchAndTheVolume) {
    Load();
    h.Click("Mute Button");
    // The stored value reads the other way round from its key: 0 is silent and 1 is sound on.
    EXPECT_EQ(Stored(keys::kMute), 0);
    EXPECT_EQ(h.audio().MasterVolume(), 0.0f);
    EXPECT_EQ(h.Get<Button>("Mute Button").picture, "sound_off");
    h.Click("Mute Button");
    EXPECT_EQ(Stored(keys::kMute), 1);
    EXPECT_EQ(h.audio().MasterVolume(), 1.0f);
    // A damaged value counts as sound on, so the first tap turns it off.
    h.store().SetInt(keys::kMute, 7);
    h.Click("Mute Button");
    EXPECT_EQ(Stored(keys::kMute), 0);
}

TEST_F(ArenaScreenTest, TimeUpOffersExtraTimeForSixSecondsThenCompletes) {
    Load("Collect Diamonds", 20, 0);
    EXPECT_NEAR(SecondsUntil([&] { return Shown("Increase Time Canvas"); }), 30.0, 0.05);
    EXPECT_EQ(ShownPanels(), (Panels{"Increase Time Canvas"}));
    EXPECT_EQ(Text("Timer Text"), "0 : 00");
    EXPECT_TRUE(ArenaStopped());
    // The offer ends the steering: a press walks nowhere and its release keeps the pose.
    EXPECT_EQ(screen().phase(), PlayPhase::Offer);
    PlayerController& player = h.Get<PlayerController>("Player");
    player.MoveForward();
    EXPECT_EQ(player.walkingSpeed(), 0.0f);
    player.StopForward();
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Winning");
    // Without network, and with network but no ad ready, the offer's button does nothing.
    h.Click("Add Time Button");
    h.world().SetNetwork(Reachability::ReachableViaLocalAreaNetwork);
    // Neither click may use up the offer: CanContinue stays true until an ad is really shown.
    h.Click("Add Time Button");
    EXPECT_EQ(ShownPanels(), (Panels{"Increase Time Canvas"}));
    EXPECT_TRUE(screen().CanContinue);
    // The offer counts its seconds down on a ring that empties.
    EXPECT_EQ(Text("Offer Seconds"), "6");
    h.StepSeconds(3.5);
    // After 3.5 of the 6 seconds 2.5 remain: the label rounds up to 3, while the ring shows the
    // exact share, 2.5 / 6, or about 0.42.
    EXPECT_EQ(Text("Offer Seconds"), "3");
    EXPECT_NEAR(h.Get<Image>("Offer Ring").fillAmount, 2.5f / 6.0f, 0.02f);
    EXPECT_NEAR(SecondsUntil([&] { return screen().completed(); }), 2.5, 0.05);
    EXPECT_EQ(ShownPanels(), (Panels{"Completed Canvas"}));
    // The after-level ad is asked for 4.8 s later.
    EXPECT_NEAR(
        SecondsUntil([&] { return h.world().RunningRoutines(screen(), "WinningInterAd") == 0; }),
        4.8, 0.02);
    // The character turned round once, not once for the offer and again for the completion.
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Winning");
    EXPECT_LT(h.Object("Player").transform().forward().z, -0.99f);
    // A failed ad with no ad asked for changes nothing.
    screen().RewardTimeFailed();
    EXPECT_EQ(ShownPanels(), (Panels{"Completed Canvas"}));
}

TEST_F(ArenaScreenTest, TheAddTimeAdGrantsOneMoreMinuteAndTheNextTimeUpCompletesAtOnce) {
    Load("Collect Diamonds", 20, 0);
    h.world().SetNetwork(Reachability::ReachableViaCarrierDataNetwork);
    ScriptedAds::Ad& ad = ReadyAd("INTERAddTime");
    SecondsUntil([&] { return Shown("Increase Time Canvas"); });
    h.Click("Add Time Button");
    EXPECT_EQ(ad.shows, 1);
    EXPECT_TRUE(ShownPanels().empty());  // the ad covers the game
    // The one chance for extra time is spent as soon as the ad is shown, not when it closes. The
    // next time-up therefore finds no offer and completes directly.
    EXPECT_FALSE(screen().CanContinue);
    ScriptedAds::Raise(ad, ads::AdEventKind::Closed);
    h.Step();
    EXPECT_EQ(ShownPanels(), (Panels{"Playing Canvas"}));
    // The step before delivered the close event and granted the minute; one more frame lets the
    // clock run and write its label, which drops the fraction and so shows 59.
    h.Step();
    EXPECT_EQ(Text("Timer Text"), "0 : 59");
    // The arena runs again: rivals, ranking, camera, and the character turned back.
    for (GameObject* rival : h.world().FindAllWithTag("Enemy")) {
        EXPECT_FALSE(rival->GetComponent<NavAgent>()->isStopped());
        EXPECT_EQ(rival->GetComponent<Animator>()->state(), "Running");
    }
    EXPECT_TRUE(screen().IsInvoking("UpdateRanking"));
    EXPECT_FALSE(CameraController::Instance(h.world())->StopCam);
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Idle");
    // The offer's six seconds did not complete the match behind the extra minute.
    h.StepSeconds(7.0);
    EXPECT_FALSE(screen().completed());
    // Seven of the 60 granted seconds have already been stepped. Completion on the mark also shows
    // that no second offer of six seconds came in between.
    EXPECT_NEAR(SecondsUntil([&] { return screen().completed(); }), 60.0 - 7.0, 0.1);
    EXPECT_EQ(ShownPanels(), (Panels{"Completed Canvas"}));
}

TEST_F(ArenaScreenTest, AnAddTimeAdThatNeverClosesEndsTheMatchInsteadOfLeavingNoPanel) {
    Load("Collect Diamonds", 20, 0);
    h.world().SetNetwork(Reachability::ReachableViaLocalAreaNetwork);
    ReadyAd("INTERAddTime");
    SecondsUntil([&] { return Shown("Increase Time Canvas"); });
    h.Click("Add Time Button");
    EXPECT_TRUE(ShownPanels().empty());
    // No close event is raised here, so only the screen's own time limit can end the wait. The
    // test sets no exact length for it beyond the minute that SecondsUntil allows.
    SecondsUntil([&] { return screen().completed(); });
    EXPECT_TRUE(screen().completed());
    EXPECT_EQ(ShownPanels(), (Panels{"Completed Canvas"}));
}

TEST_F(ArenaScreenTest, TheDoubleRewardButtonAsksForItsAdOnce) {
    // Nothing ready: the button goes and the chance with it (the placement starts a load).
    Load();
    screen().LevelCompleted();
    h.Click("Double EXP Button");
    EXPECT_FALSE(Shown("Double EXP Button"));
    // Nobody scored, so the player with skin 0 is last and has the single award of 1; the failed
    // request added nothing.
    EXPECT_EQ(Stored(keys::kCurrentEXP), 1);

    // An ad ready: it is shown, and its reward pays the award again.
    Load();
    h.store().SetInt(keys::kCurrentEXP, 0);
    h.store().SetInt(keys::kRequiredEXP, 100);
    screen().LevelCompleted();
    ScriptedAds::Ad& ad = ReadyAd("RewardedAdDoubleCoins");
    h.Click("Double EXP Button");
    EXPECT_EQ(ad.shows, 1);
    EXPECT_FALSE(Shown("Double EXP Button"));
    // The reward and the close are separate events, raised in this order as for an ad watched to
    // its end; one step delivers both.
    ScriptedAds::Raise(ad, ads::AdEventKind::UserEarnedReward);
    ScriptedAds::Raise(ad, ads::AdEventKind::Closed);
    h.Step();
    EXPECT_EQ(Text("Finish EXP"), "2");  // last place: 1, twice
    EXPECT_EQ(Stored(keys::kCurrentEXP), 2);
}

TEST_F(ArenaScreenTest, WithoutTheOfferTimeUpCompletesAtOnce) {
    Load("Collect Diamonds", 20, 0);
    // Puts the screen in the state it has after the extra time was used, without playing through
    // an ad.
    screen().CanContinue = false;
    h.StepSeconds(30.2);
    EXPECT_TRUE(screen().completed());
    EXPECT_EQ(ShownPanels(), (Panels{"Completed Canvas"}));
}

// With SingleMode 0 the next match repeats the mode just played. With 1 it is drawn from the
// unlocked modes, and as only one is unlocked the result is certain: Collect Diamonds, whatever
// was played.
TEST_F(ArenaScreenTest, NextMatchAnnouncesTheModeAndLoadsOneOfItsFourArenas) {
    struct Case {
        const char* stem;
        int singleMode;
        const char* next;
    } cases[] = {{"Jumpy Diamonds", 0, "Jumpy Diamonds"},
                 {"One Diamond", 0, "One Diamond"},
                 {"Jumpy Diamonds", 1, "Collect Diamonds"},
                 {"Catch", 1, "Collect Diamonds"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stem << ", SingleMode " << c.singleMode);
        Load(c.stem);
        h.store().SetInt(keys::kSingleMode, c.singleMode);  // "UnlockedModes" is 1
        screen().LevelCompleted();
        h.Click("Next Button");
        EXPECT_EQ(Text("Next Text"), std::string("Next One is: ") + c.next);
        // The trailing space belongs to the stem, since the scene name is completed by adding the
        // variant number, as in "One Diamond 3".
        EXPECT_EQ(screen().LevelString, std::string(c.next) + " ");
        EXPECT_EQ(ShownPanels(), (Panels{"Next Canvas"}));
    }
}

TEST_F(ArenaScreenTest, TheDummyAnswerIsStoredBeforeTheNextArenaLoads) {
    Load();
    h.store().SetInt(keys::kSpawnDummy, 1);
    screen().LevelCompleted();
    h.Click("Next Button");
    // Without network "yes" does nothing; the question stays open.
    h.Click("Dummy Yes Button");
    EXPECT_FALSE(h.world().HasPendingLoad());
    EXPECT_EQ(Stored(keys::kSpawnDummy), 1);
    h.Click("Dummy No Button");
    EXPECT_EQ(Stored(keys::kSpawnDummy), 0);
    // The load asked for by the answer is carried out in this step, so the scene name and the
    // missing dummy are read from the new arena.
    h.Step();
    EXPECT_EQ(h.world().activeSceneName().rfind("Collect Diamonds ", 0), 0u);
    EXPECT_TRUE(h.world().FindAllWithTag("Friend").empty());
    // With network, "yes" shows the dummy ad; its close writes 1, and the next arena brings
    // the dummy.
    h.world().SetNetwork(Reachability::ReachableViaLocalAreaNetwork);
    h.Step();  // the new arena's placements make their ads
    ScriptedAds::Ad& ad = ReadyAd("INTERDummy");
    screen().LevelCompleted();
    h.Click("Next Button");
    h.Click("Dummy Yes Button");
    EXPECT_EQ(ad.shows, 1);
    ScriptedAds::Raise(ad, ads::AdEventKind::Closed);
    // Delivers the close, which stores the answer and asks for the next arena; the dummy can be
    // looked for only after the further step that loads it.
    h.Step();
    EXPECT_EQ(Stored(keys::kSpawnDummy), 1);
    h.Step();
    EXPECT_EQ(h.world().FindAllWithTag("Friend").size(), 1u);
}

TEST_F(ArenaScreenTest, TheNextArenaIsVariantOneToFour) {
    WriteFirstRunDefaults(h.store());
    std::set<std::string> seen;
    // The variant is drawn at random, so the test collects names over many draws. If the draws are
    // even and independent, 40 of them miss one of the four variants about once in 25,000 runs.
    for (int i = 0; i < 40; ++i) {
        // Each round starts again from the match scene, because the round before replaced it with
        // the arena it had drawn.
        h.LoadText(MatchScene("One Diamond"));
        h.Step();
        screen().ChooseNoForDummy();
        h.Step();
        seen.insert(h.world().activeSceneName());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"One Diamond 1", "One Diamond 2", "One Diamond 3",
                                           "One Diamond 4"}));
}

}  // namespace
}  // namespace glint::test
