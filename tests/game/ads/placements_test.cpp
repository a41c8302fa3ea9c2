// The six ad placements against small fixture screens: what each outcome of an ad grants and
// calls, the interstitial's once-per-scene rule, the rewarded show-or-reload rule, and the faults
// the placements guard against (an offer that would never end, a reward lost to a close that
// came first, an event after its scene ended).
#include <gtest/gtest.h>

#include <thread>

#include "engine/ads/ad_settings.h"
#include "engine/ads/house_ads.h"
#include "engine/scene/world.h"
#include "game/ads/after_level_ad_inter.h"
#include "game/ads/inter_add_time.h"
#include "game/ads/inter_dummy.h"
#include "game/ads/rewarded_ad_double_coins.h"
#include "game/ads/rewarded_ad_power_up.h"
#include "game/ads/rewarded_ad_unlock_skin.h"
#include "game/common/mode_index.h"
#include "support/harness.h"
#include "support/recording_menus.h"
#include "support/recording_screen.h"
#include "support/scripted_ad_provider.h"

namespace glint::test {
namespace {

using ads::AdEventKind;
using Calls = std::vector<std::string>;

const std::string kAssets = GLINT_FIXTURES_DIR "/ads/assets";
// The sign is the whole distinction: Scene() and the tests take any value of 0 or more for a play
// scene and any negative one for a menu, so a new menu constant must stay below zero. Scene() also
// treats a negative value it does not know as the skins screen.
constexpr int kChooser = -1, kShop = -2, kSkins = -3;  // menu scenes instead of a ModeIndex

// A play scene of `mode` (a player character, the recording screen of its mode and one of
// another mode, which nothing may call) or a menu scene with its recording screen, and the
// placements.
std::string Scene(int mode, const std::string& placements) {
    std::string screen;
    // The second screen gets the following mode, wrapped by the remainder: for mode 2 it records
    // as mode 3, for mode 5 as mode 0. It therefore differs from the player's mode, and a
    // placement that picks its screen wrongly leaves a trace in the calls of "Other".
    if (mode >= 0)
        screen =
            R"({"name": "Player", "tag": "Player", "components": [{"type": "PlayerController"}]},
                    {"name": "Other", "components": [{"type": "RecordingScreen", "mode": )" +
            std::to_string((mode + 1) % 6) + R"(}]},
                    {"name": "Screen", "components": [{"type": "RecordingScreen", "mode": )" +
            std::to_string(mode) + "}]}";
    else
        screen = std::string(R"({"name": "Screen", "components": [{"type": ")") +
                 (mode == kChooser ? "RecordingChooser"
                  : mode == kShop  ? "RecordingShop"
                                   : "RecordingSkins") +
                 R"(", "next": "Elsewhere"}]})";
    // Turns the space-separated class names into one JSON component each. For "A B" the first pass
    // takes [0, 1) and moves start to 2; the second finds no space, takes [2, 3) and moves start
    // to 4, past the end, which stops the loop. Names need exactly one space between them, since a
    // second one would produce a component with an empty type.
    std::string list;
    for (size_t start = 0; start < placements.size();) {
        size_t end = placements.find(' ', start);
        if (end == std::string::npos) end = placements.size();
        list += (list.empty() ? "" : ", ") + std::string(R"({"type": ")") +
                placements.substr(start, end - start) + "\"}";
        start = end + 1;
    }
    // All placements become components of the single object "Ads", the name that Placement() and
    // the tests' Get calls look up.
    return R"({"navigation": false, "objects": [)" + screen +
           R"(, {"name": "Ads", "components": [)" + list + "]}]}";
}

// A world on the fixture assets whose ads come from a script.
struct AdFixture {
    // The scripted provider goes in before any scene is loaded, because the placements make their
    // ads in the scene's first frames. MenuCalls() is shared by all the tests, so whatever an
    // earlier case recorded has to be cleared here.
    AdFixture() : h(kAssets) {
        script.InstallIn(h.world());
        MenuCalls().clear();
    }
    // A second call on the same fixture is how the tests change scene: the world and the script's
    // list of ads carry on, while the components of the former scene, and references to them, do
    // not.
    void Load(int mode, const std::string& placements) {
        h.LoadText(Scene(mode, placements));
        h.Step();  // first frames: the ads are made and loaded
    }
    // Looks the component up by its registered type name, so that table rows can name a placement
    // as text and reach it through CallOperation without its C++ class. An unknown name throws,
    // which fails the test with that name in the message.
    Component& Placement(const std::string& name) {
        for (auto& c : h.Object("Ads").components())
            if (c->TypeName() == name) return *c;
        throw std::runtime_error("no placement " + name);
    }
    // Gives the newest ad of the placement's unit. After a scene change that is the new scene's
    // ad, so a test that still needs the former one must keep its index in script.all().
    ScriptedAds::Ad& AdOf(const std::string& placement) {
        return script.Latest(ads::AdUnitFor(h.world(), placement));
    }
    // Valid in play scenes only: the menu doubles record into MenuCalls() instead, and their
    // scenes hold no RecordingScreen.
    Calls ScreenCalls() { return h.Get<RecordingScreen>("Screen").calls; }

    Harness h;
    ScriptedAds script;
};

// Plays `steps` against the placement's ad: "fill", "nofill", "error" (its load's outcome),
// "show" (the screen asks), "opening", "earned", "closed", "showfail" (the provider's events),
// "thread:EVENT" (the event raised on another thread), "." (a frame).
void Play(AdFixture& f, const std::string& placement, const std::vector<std::string>& steps) {
    // The ad is looked up again at each step, on whichever thread runs the step. A word that
    // matches none of these lines raises nothing, so a misspelt step shows up only through the
    // expectations that follow.
    auto raise = [&](const std::string& what) {
        ScriptedAds::Ad& ad = f.AdOf(placement);
        if (what == "fill") ScriptedAds::Fill(ad);
        if (what == "nofill") ScriptedAds::Raise(ad, AdEventKind::FailedToLoad, ads::kErrorNoFill);
        if (what == "error") ScriptedAds::Raise(ad, AdEventKind::FailedToLoad, ads::kErrorNetwork);
        if (what == "opening") ScriptedAds::Raise(ad, AdEventKind::Opening);
        if (what == "earned") ScriptedAds::Raise(ad, AdEventKind::UserEarnedReward);
        if (what == "closed") ScriptedAds::Raise(ad, AdEventKind::Closed);
        if (what == "showfail") ScriptedAds::Raise(ad, AdEventKind::FailedToShow, 0, "failed");
    };
    // Steps without a "." between them fall within one frame, which is how the tables tell "closed
    // and earned together" from "earned a frame later". A "thread:" step cuts off its 7-character
    // prefix, raises the event on a new thread and joins it at once, so the order of the steps
    // holds even across threads.
    for (const std::string& s : steps) {
        if (s == ".")
            f.h.Step();
        else if (s == "show")
            f.Placement(placement).CallOperation("ShowVideoAd");
        else if (s.rfind("thread:", 0) == 0)
            std::thread([&] { raise(s.substr(7)); }).join();
        else
            raise(s);
    }
    f.h.StepSeconds(1.0);  // whatever waits for a late event has waited
}

// Each row gets its own fixture and scene, plays its steps, and then compares the recorded calls
// in order as well as the show and load counts of the ad the scene started with.
TEST(AdPlacementsTest, EachOutcomeGrantsWhatItShouldThroughEachPlacement) {
    struct Case {
        const char* name;
        const char* placement;
        int scene;
        std::vector<std::string> steps;
        Calls screen;  // calls on the play screen, or on the menu double
        // Both counts are the provider's, not the placement's: an ask that the placement turns
        // down leaves `shows` as it was, and the load made when the scene starts is already 1 in
        // `loads`.
        int shows;
        int loads;
    };
    // Two rows traced. "Asked again after its ad": the first show and close give RewardTime; the
    // second ask has no ad left and gives RewardTimeFailed; the second close finds nothing
    // pending, so shows stays 1. "Closed then earned a frame later": the success is still recorded
    // before the failure call, because the placement holds the close back for a late reward
    // instead of reloading the scene at once.
    const Case cases[] = {
        // Extra time: granted on close, on the screen of the player's mode.
        {"add time, classic",
         "INTERAddTime",
         mode::kClassic,
         {"fill", ".", "show", ".", "opening", "closed", "."},
         {"RewardTime"},
         1,
         1},
        {"add time, catch",
         "INTERAddTime",
         mode::kCatch,
         {"fill", ".", "show", ".", "opening", ".", "closed"},
         {"RewardTime"},
         1,
         1},
        {"add time, closed on another thread",
         "INTERAddTime",
         mode::kDiamondRain,
         {"fill", ".", "show", "thread:opening", "thread:closed", "."},
         {"RewardTime"},
         1,
         1},
        {"add time, no fill: the offer ends",
         "INTERAddTime",
         mode::kClassic,
         {"nofill", ".", "show", "."},
         {"RewardTimeFailed"},
         0,
         1},
        {"add time, load error: the offer ends",
         "INTERAddTime",
         mode::kJumpy,
         {"error", ".", "show", "."},
         {"RewardTimeFailed"},
         0,
         1},
        {"add time, asked again after its ad: shown once",
         "INTERAddTime",
         mode::kClassic,
         {"fill", ".", "show", ".", "closed", ".", "show", ".", "closed", "."},
         {"RewardTime", "RewardTimeFailed"},
         1,
         1},
        {"add time, a double tap asks once",
         "INTERAddTime",
         mode::kCatch,
         {"fill", ".", "show", "show", ".", "closed", "."},
         {"RewardTime"},
         1,
         1},
        // The after-level ad grants nothing.
        {"after level",
         "AfterLevelAdINTER",
         mode::kClassic,
         {"fill", ".", "show", ".", "opening", "closed", ".", "show"},
         {},
         1,
         1},
        {"after level, not loaded",
         "AfterLevelAdINTER",
         mode::kOneDiamond,
         {"show", "."},
         {},
         0,
         1},
        // The dummy: the mode screen in a match, the chooser on the chooser.
        {"dummy, jumpy",
         "INTERDummy",
         mode::kJumpy,
         {"fill", ".", "show", ".", "closed", "."},
         {"DummyRewardSuccess"},
         1,
         1},
        {"dummy, chooser",
         "INTERDummy",
         kChooser,
         {"fill", ".", "show", ".", "closed", "."},
         {"Chooser.DummyRewardSuccess"},
         1,
         1},
        {"dummy, chooser, no fill", "INTERDummy", kChooser, {"nofill", ".", "show", "."}, {}, 0, 1},
        {"dummy, a repeated close grants once",
         "INTERDummy",
         mode::kCollectDiamonds,
         {"fill", ".", "show", ".", "closed", "closed", "."},
         {"DummyRewardSuccess"},
         1,
         1},
        // Double reward: paid on "earned", whichever order the close comes in.
        {"double, earned then closed",
         "RewardedAdDoubleCoins",
         mode::kClassic,
         {"fill", ".", "show", ".", "opening", "earned", "closed", "."},
         {"DoubleReward"},
         1,
         1},
        {"double, closed then earned",
         "RewardedAdDoubleCoins",
         mode::kCatch,
         {"fill", ".", "show", ".", "closed", ".", "earned", "."},
         {"DoubleReward"},
         1,
         1},
        {"double, closed without reward",
         "RewardedAdDoubleCoins",
         mode::kClassic,
         {"fill", ".", "show", ".", "closed", "."},
         {},
         1,
         1},
        {"double, show error",
         "RewardedAdDoubleCoins",
         mode::kOneDiamond,
         {"fill", ".", "show", ".", "showfail", ".", "earned", "."},
         {},
         1,
         1},
        {"double, not loaded: a new load",
         "RewardedAdDoubleCoins",
         mode::kClassic,
         {"nofill", ".", "show", "."},
         {},
         0,
         2},
        {"double, earned twice pays once",
         "RewardedAdDoubleCoins",
         mode::kDiamondRain,
         {"fill", ".", "show", ".", "earned", "earned", "closed", "."},
         {"DoubleReward"},
         1,
         1},
        // Shop and skins reload their scene on success and on close alike.
        {"power-up, earned then closed",
         "RewardedAdPowerUp",
         kShop,
         {"fill", ".", "show", ".", "earned", "closed", "."},
         {"Shop.RewardPWRUPSuccess", "Shop.FailedRewardedPWRUP"},
         1,
         1},
        {"power-up, closed then earned a frame later",
         "RewardedAdPowerUp",
         kShop,
         {"fill", ".", "show", ".", "closed", ".", "thread:earned", "."},
         {"Shop.RewardPWRUPSuccess", "Shop.FailedRewardedPWRUP"},
         1,
         1},
        {"power-up, closed without reward",
         "RewardedAdPowerUp",
         kShop,
         {"fill", ".", "show", ".", "closed", "."},
         {"Shop.FailedRewardedPWRUP"},
         1,
         1},
        {"power-up, show error",
         "RewardedAdPowerUp",
         kShop,
         {"fill", ".", "show", ".", "showfail"},
         {},
         1,
         1},
        {"power-up, load error: a new load",
         "RewardedAdPowerUp",
         kShop,
         {"error", ".", "show"},
         {},
         0,
         2},
        {"skin, closed then earned",
         "RewardedAdUnlockSkin",
         kSkins,
         {"fill", ".", "show", ".", "closed", ".", "earned", "."},
         {"Skins.RewardSkinSuccess", "Skins.FailedRewardedSkin"},
         1,
         1},
        {"skin, closed without reward",
         "RewardedAdUnlockSkin",
         kSkins,
         {"fill", ".", "show", ".", "opening", ".", "closed", "."},
         {"Skins.FailedRewardedSkin"},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdFixture f;
        f.Load(c.scene, c.placement);
        // Taken before the steps run, since they can end the scene and bring in further ads. An
        // index keeps pointing at this scene's ad, where AdOf() would move on to the newest.
        const size_t ad = f.script.all().size() - 1;
        const bool play = c.scene >= 0;
        Calls screenCalls;
        Play(f, c.placement, c.steps);
        // Read only for play scenes, because the lookup of a RecordingScreen has nothing to find
        // in a menu scene.
        if (play) screenCalls = f.ScreenCalls();
        EXPECT_EQ(play ? screenCalls : MenuCalls(), c.screen);
        // In a match nothing may reach a menu screen or the screen of the other mode; the
        // comparison above would not notice such a stray call.
        if (play) {
            EXPECT_TRUE(MenuCalls().empty());
            EXPECT_TRUE(f.h.Get<RecordingScreen>("Other").calls.empty());
        }
        EXPECT_EQ(f.script.all()[ad].shows, c.shows);
        EXPECT_EQ(f.script.all()[ad].loads, c.loads);
    }
}

TEST(AdPlacementsTest, AnInterstitialLoadsOncePerSceneAndIsShownAtMostOnce) {
    AdFixture f;
    f.Load(mode::kClassic, "AfterLevelAdINTER");
    // This reference belongs to the first scene and must not be used after the second Load below.
    AfterLevelAdINTER& ad = f.h.Get<AfterLevelAdINTER>("Ads");
    EXPECT_FALSE(ad.CanShowVideoAd()) << "not loaded yet";
    ScriptedAds::Fill(f.AdOf("AfterLevelAdINTER"));
    // The frame lets the placement take in the load result before it is asked whether it can show.
    f.h.Step();
    EXPECT_TRUE(ad.CanShowVideoAd());
    ad.ShowVideoAd();
    // Even a provider that still calls it loaded gets no second show in this scene.
    f.AdOf("AfterLevelAdINTER").loaded = true;
    ScriptedAds::Raise(f.AdOf("AfterLevelAdINTER"), AdEventKind::Closed);
    f.h.Step();
    EXPECT_FALSE(ad.CanShowVideoAd());
    ad.ShowVideoAd();
    // Two asks, one show: the second was stopped in the placement, since the provider's ad was
    // marked loaded again and would have accepted it. The load count shows that the refused ask
    // did not start another load either.
    EXPECT_EQ(f.AdOf("AfterLevelAdINTER").shows, 1);
    EXPECT_EQ(f.AdOf("AfterLevelAdINTER").loads, 1);

    // The next scene makes and loads its own.
    f.Load(mode::kClassic, "AfterLevelAdINTER");
    // Two ads in all, one per scene. AdOf() now returns the second, so the counts below start
    // afresh: its own load and no show.
    EXPECT_EQ(f.script.all().size(), 2u);
    EXPECT_EQ(f.AdOf("AfterLevelAdINTER").loads, 1);
    EXPECT_EQ(f.AdOf("AfterLevelAdINTER").shows, 0);
}

TEST(AdPlacementsTest, ARewardedAdShowsWhenLoadedAndOtherwiseStartsANewLoad) {
    AdFixture f;
    f.Load(kShop, "RewardedAdPowerUp");
    RewardedAdPowerUp& placement = f.h.Get<RewardedAdPowerUp>("Ads");
    // One reference serves the whole test because the placement loads again into the same ad
    // instead of making a new one; the counts below add up on it.
    ScriptedAds::Ad& ad = f.AdOf("RewardedAdPowerUp");
    // Asked twice before the first load finished: each ask starts another load.
    placement.ShowVideoAd();
    placement.ShowVideoAd();
    // One load from the start of the scene plus one for each of the two asks.
    EXPECT_EQ(ad.loads, 3);
    EXPECT_EQ(ad.shows, 0);
    EXPECT_FALSE(placement.CanShowVideoAd());
    ScriptedAds::Fill(ad);
    f.h.Step();
    EXPECT_TRUE(placement.CanShowVideoAd());
    placement.ShowVideoAd();
    EXPECT_EQ(ad.shows, 1);
    // The ask that shows the ad must not also load: the count stays at 3 until the ad is used up
    // and asked for again, which makes it 4.
    EXPECT_EQ(ad.loads, 3);
    // Once shown, the ad is used up: the next ask loads again.
    EXPECT_FALSE(placement.CanShowVideoAd());
    placement.ShowVideoAd();
    EXPECT_EQ(ad.loads, 4);
    EXPECT_EQ(ad.shows, 1);
}

// Guards against a match's leftovers: the player and mode screen of the first scene are gone when
// the ad closes, and the reward has to reach the chooser rather than a screen that no longer
// exists.
TEST(AdPlacementsTest, TheDummyGoesToTheChooserWhenNoPlayerIsAliveAfterAPlayScene) {
    AdFixture f;
    f.Load(mode::kCatch, "INTERDummy");  // a match registered its player and its screen ...
    f.Load(kChooser, "INTERDummy");      // ... then the player went to the chooser
    Play(f, "INTERDummy", {"fill", ".", "show", ".", "closed", "."});
    EXPECT_EQ(MenuCalls(), Calls{"Chooser.DummyRewardSuccess"});
    // "Elsewhere" is the `next` value that Scene() gives the menu doubles.
    EXPECT_EQ(f.h.world().activeSceneName(), "Elsewhere") << "the chooser opened the next scene";
}

TEST(AdPlacementsTest, AnAddTimeAdThatNeverReportsClosingStillEndsTheOfferInBoundedTime) {
    AdFixture f;
    f.Load(mode::kCatch, "INTERAddTime");
    // Play() ends with a second of its own, so the empty list checked next also says that the
    // offer is not given up within that first second.
    Play(f, "INTERAddTime", {"fill", ".", "show", ".", "opening"});
    EXPECT_TRUE(f.ScreenCalls().empty());
    // Together with the second already spent in Play(), this takes the world past the limit, and
    // the offer has to end by then with exactly one call.
    f.h.StepSeconds(INTERAddTime::kCloseWaitSeconds);
    EXPECT_EQ(f.ScreenCalls(), Calls{"RewardTimeFailed"});
    // A close that turns up after all grants nothing.
    ScriptedAds::Raise(f.AdOf("INTERAddTime"), AdEventKind::Closed);
    f.h.Step();
    EXPECT_EQ(f.ScreenCalls(), Calls{"RewardTimeFailed"});
}

// The counterpart of the test above: the wait must not run while the ad covers the game. If it
// did, an ad of three times the wait would end the offer with RewardTimeFailed a third of the way
// through, long before its close could grant the time.
TEST(AdPlacementsTest, AnAddTimeAdThatPlaysLongerThanTheWaitStillGrantsTheTime) {
    Harness h(kAssets);
    ads::HouseAdOptions o;
    o.adSeconds = static_cast<float>(INTERAddTime::kCloseWaitSeconds) * 3;
    ads::UseProvider(h.world(), ads::MakeHouseAdProvider(h.world(), o));
    h.LoadText(Scene(mode::kClassic, "INTERAddTime"));
    // Time for the house provider to finish loading; asked earlier, the placement would have no ad
    // to show.
    h.StepSeconds(1.0);
    h.Get<INTERAddTime>("Ads").ShowVideoAd();
    h.StepSeconds(o.adSeconds + 1.0);  // the ad covers the game all that while
    EXPECT_EQ(h.Get<RecordingScreen>("Screen").calls, Calls{"RewardTime"});
}

TEST(AdPlacementsTest, AnEventAfterItsSceneEndedReachesNoComponentAndGrantsNothing) {
    struct Case {
        const char* name;
        int scene;
        const char* placement;
        std::vector<std::string> before, after;  // steps before and after the scene change
    };
    const Case cases[] = {
        {"add time closes in the next match",
         mode::kCatch,
         "INTERAddTime",
         {"fill", ".", "show", "."},
         {"closed", "."}},
        {"double reward earned in the next level",
         mode::kClassic,
         "RewardedAdDoubleCoins",
         {"fill", ".", "show", "."},
         {"earned", "closed", "."}},
        {"the chooser left while its ad loaded",
         kChooser,
         "INTERDummy",
         {"show", "."},
         {"fill", "closed", "."}},
        {"the shop left before the late reward",
         kShop,
         "RewardedAdPowerUp",
         {"fill", ".", "show", "."},
         {"earned", "closed", "."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdFixture f;
        f.Load(c.scene, c.placement);
        // Runs the first half against the first scene's ad, which is still the newest of its unit
        // at this point.
        Play(f, c.placement, c.before);
        const size_t old = f.script.all().size() - 1;  // the ad of the scene that ends
        // The next scene holds a screen of the same kind, and a placement of its own.
        f.Load(c.scene, c.placement);
        MenuCalls().clear();
        // Play() cannot be used for the second half: it goes through AdOf(), which now finds the
        // new scene's ad. This version sends the events to the former ad by its index.
        const auto raise = [&](const std::string& what) {
            ScriptedAds::Ad& ad = f.script.all()[old];
            if (what == "fill") ScriptedAds::Fill(ad);
            if (what == "earned") ScriptedAds::Raise(ad, AdEventKind::UserEarnedReward);
            if (what == "closed") ScriptedAds::Raise(ad, AdEventKind::Closed);
            if (what == ".") f.h.Step();
        };
        for (const std::string& s : c.after) raise(s);
        // A reward or close that was merely delayed, not dropped, would come through during this
        // second.
        f.h.StepSeconds(1.0);
        // This reads the new scene's screen, which started with an empty record, so any entry
        // would come from the former scene's ad.
        if (c.scene >= 0) {
            EXPECT_TRUE(f.ScreenCalls().empty());
        }
        EXPECT_TRUE(MenuCalls().empty());
    }
}

TEST(AdPlacementsTest, WithTheHouseProviderEachPlacementRunsItsPathToTheEnd) {
    struct Case {
        const char* name;
        ads::HouseAdOptions options;
        Calls play;  // add time, then double reward, then after-level and dummy, in a match
        Calls shop;
    };
    // Ads last 2 seconds so that the 3-second steps below cover the ad and its close. `showFails`
    // touches rewarded ads only, which is why the "show error" row loses DoubleReward but keeps
    // RewardTime and DummyRewardSuccess.
    auto opts = [](ads::HouseFill fill, bool showFails = false) {
        ads::HouseAdOptions o;
        o.fill = fill;
        o.rewardedShowFails = showFails;
        o.adSeconds = 2.0f;
        return o;
    };
    // The after-level ad grants nothing, so it appears in no row. Without an ad only the add-time
    // placement calls its screen, to end the offer; the others stay silent, which leaves
    // RewardTimeFailed alone in the match and an empty list in the shop.
    const Case cases[] = {
        {"fill",
         opts(ads::HouseFill::Fill),
         {"RewardTime", "DoubleReward", "DummyRewardSuccess"},
         {"Shop.RewardPWRUPSuccess", "Shop.FailedRewardedPWRUP"}},
        {"slow",
         opts(ads::HouseFill::Slow),
         {"RewardTime", "DoubleReward", "DummyRewardSuccess"},
         {"Shop.RewardPWRUPSuccess", "Shop.FailedRewardedPWRUP"}},
        {"no fill", opts(ads::HouseFill::NoFill), {"RewardTimeFailed"}, {}},
        {"load error", opts(ads::HouseFill::LoadError), {"RewardTimeFailed"}, {}},
        {"show error", opts(ads::HouseFill::Fill, true), {"RewardTime", "DummyRewardSuccess"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No AdFixture is built here, so the shared record has to be cleared by hand for each
        // case.
        MenuCalls().clear();
        Harness h(kAssets);
        // Has to come before LoadText, as the placements get their ads from the world's provider
        // when the scene starts.
        ads::UseProvider(h.world(), ads::MakeHouseAdProvider(h.world(), c.options));
        h.LoadText(
            Scene(mode::kCatch, "INTERAddTime RewardedAdDoubleCoins AfterLevelAdINTER INTERDummy"));
        h.StepSeconds(9.0);  // even slow loads are done
        // One placement at a time, each ad closed before the next ask, so the order of this list
        // is also the order of the calls expected in `play`.
        for (const char* placement :
             {"INTERAddTime", "RewardedAdDoubleCoins", "AfterLevelAdINTER", "INTERDummy"}) {
            for (auto& comp : h.Object("Ads").components())
                if (comp->TypeName() == placement) comp->CallOperation("ShowVideoAd");
            h.StepSeconds(3.0);  // the ad plays and closes by itself
            // An ad that left its backdrop up, or the world still in the background, would spoil
            // the next placement's turn, so both are checked after each one.
            EXPECT_EQ(h.world().FindByName(ads::kHouseAdBackdrop), nullptr) << placement;
            EXPECT_FALSE(h.world().inBackground()) << placement;
        }
        EXPECT_EQ(h.Get<RecordingScreen>("Screen").calls, c.play);

        h.LoadText(Scene(kShop, "RewardedAdPowerUp"));
        h.StepSeconds(9.0);
        h.Get<RewardedAdPowerUp>("Ads").ShowVideoAd();
        h.StepSeconds(3.0);
        EXPECT_EQ(MenuCalls(), c.shop);
    }
}

// The tests above run against recording doubles, so they would still pass if a real menu class
// lost or renamed one of these operations. This one looks the names up on the real classes.
TEST(AdPlacementsTest, TheMenuScreensBindTheOperationsThePlacementsCall) {
    RegisterAllComponents();
    const std::pair<const char*, const char*> calls[] = {
        {"LevelChooseManager", "DummyRewardSuccess"}, {"ShopScript", "RewardPWRUPSuccess"},
        {"ShopScript", "FailedRewardedPWRUP"},        {"SkinsScript", "RewardSkinSuccess"},
        {"SkinsScript", "FailedRewardedSkin"},
    };
    for (auto [screen, operation] : calls) {
        const ClassInfo* info = Registry().Find(screen);
        // Fatal on purpose: the next line dereferences `info`.
        ASSERT_NE(info, nullptr) << screen;
        EXPECT_NE(info->Operation(operation), nullptr) << screen << "." << operation;
    }
}

}  // namespace
}  // namespace glint::test
