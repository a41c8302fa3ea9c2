// The ad layer: events raised on providers' threads reach their handlers once each, on the main
// thread, in the order raised; an ad that is gone hears nothing; requests that cannot succeed
// fail the same way for every provider; and the settings file is read or reported.
#include "engine/ads/ads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/ads/ad_settings.h"
#include "engine/platform/main_loop_queue.h"
#include "support/harness.h"
#include "support/scripted_ad_provider.h"

namespace glint::test {
namespace {

using ads::AdEventKind;

// Each of the 4 threads raises events for its own 3 ads only, so the order within one ad is the
// order of one thread and can be checked exactly. Order between ads of different threads is left
// open, because nothing here fixes it.
TEST(AdLayerTest, EventsFromSeveralThreadsRunEachHandlerOnceOnTheMainThreadInTheOrderRaised) {
    constexpr int kThreads = 4, kAdsPerThread = 3, kEventsPerThread = 300;
    Harness h;
    ScriptedAds script;
    script.InstallIn(h.world());

    struct Heard {
        std::thread::id thread;
        int ad;
        std::string event;
    };
    // No lock guards this list: handlers are expected to run inside h.Step(), on this thread
    // alone, and the raising threads never touch it.
    std::vector<Heard> heard;
    std::vector<std::unique_ptr<ads::RewardedAd>> made;
    for (int i = 0; i < kThreads * kAdsPerThread; ++i) {
        made.push_back(std::make_unique<ads::RewardedAd>(h.world(), "unit " + std::to_string(i)));
        // The ad's index is captured by value because the loop variable moves on. The inner lambda
        // takes its arguments as const auto& so that one body fits events with different argument
        // types.
        auto note = [&heard, i](const char* what) {
            return [&heard, i, what](const ads::RewardedAd&, const auto&) {
                heard.push_back({std::this_thread::get_id(), i, what});
            };
        };
        made.back()->OnAdLoaded.Subscribe(note("loaded"));
        made.back()->OnAdOpening.Subscribe(note("opening"));
        made.back()->OnUserEarnedReward.Subscribe(note("earned"));
        made.back()->OnAdClosed.Subscribe(note("closed"));
    }

    // Each thread raises, round after round, the four events of each of its ads in turn, a
    // few at a time with frames running between.
    const AdEventKind cycle[] = {AdEventKind::Loaded, AdEventKind::Opening,
                                 AdEventKind::UserEarnedReward, AdEventKind::Closed};
    // Must keep the order of cycle above: the check at the end indexes both with (e / 3) % 4.
    const char* names[] = {"loaded", "opening", "earned", "closed"};
    std::atomic<int> frame{0}, finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int e = 0; e < kEventsPerThread; ++e) {
                // The wait comes at e = 0, 25, 50 and so on, 12 times for 300 events, so raising
                // is spread over frames instead of filling the queue in one go.
                if (e % 25 == 0) {  // wait for the next frame
                    const int seen = frame.load();
                    while (frame.load() == seen) std::this_thread::yield();
                }
                // For thread 2 and e = 7 the ad is 2 * 3 + 1 = 7 and the event is (7 / 3) % 4 = 2,
                // the earned reward. The divisor 3 equals kAdsPerThread, so an ad moves to its
                // next event once all ads of the thread have had the current one.
                const int ad = t * kAdsPerThread + e % kAdsPerThread;
                ScriptedAds::Raise(script.all()[static_cast<size_t>(ad)], cycle[(e / 3) % 4]);
            }
            ++finished;
        });
    // The main thread has to keep stepping until the last thread is done, since a thread waiting
    // for the next frame would otherwise spin for good. The finished count is read before the
    // queue: once it reaches 4 nothing more is raised, so an empty queue then stays empty.
    while (finished < kThreads || h.world().queue().Pending() > 0) {
        h.Step();
        ++frame;
    }
    for (auto& t : threads) t.join();
    // Anything delivered late or a second time in this extra frame would still raise the count
    // checked next.
    h.Step();

    ASSERT_EQ(heard.size(), static_cast<size_t>(kThreads * kEventsPerThread));
    // Each thread waited 12 times for the counter to change, so it has to be at least 12.
    EXPECT_GE(frame.load(), kEventsPerThread / 25);
    std::map<int, std::vector<std::string>> perAd;
    for (const Heard& x : heard) {
        EXPECT_EQ(x.thread, std::this_thread::get_id());
        perAd[x.ad].push_back(x.event);
    }
    // Every ad heard its events exactly as its thread raised them.
    for (int ad = 0; ad < kThreads * kAdsPerThread; ++ad) {
        std::vector<std::string> raised;
        // Rebuilds one ad's sequence from the formula the threads used. Ad 7 starts at e = 1 and
        // goes on with 4, 7, 10, which gives loaded, opening, earned, closed and round again, 100
        // events in all.
        for (int e = ad % kAdsPerThread; e < kEventsPerThread; e += kAdsPerThread)
            raised.push_back(names[(e / 3) % 4]);
        EXPECT_EQ(perAd[ad], raised) << "ad " << ad;
    }
}

TEST(AdLayerTest, AnEventOfAnAdThatIsGoneReachesNobody) {
    Harness h;
    ScriptedAds script;
    script.InstallIn(h.world());
    int heard = 0;
    auto ad = std::make_unique<ads::InterstitialAd>(h.world(), "unit");
    ad->OnAdClosed.Subscribe([&](auto&, auto&) { ++heard; });
    ScriptedAds::Raise(script.Latest("unit"), AdEventKind::Closed);  // queued ...
    ad.reset();                                                      // ... and its ad is gone
    h.Step(2);
    EXPECT_EQ(heard, 0);

    // A handler that destroys its own ad: the handlers after it do not run.
    std::unique_ptr<ads::InterstitialAd> second =
        std::make_unique<ads::InterstitialAd>(h.world(), "second");
    // The ad is destroyed while its own event is still being handed out, so the dispatch has to
    // notice that and stop before the next subscriber.
    second->OnAdClosed.Subscribe([&](auto&, auto&) {
        ++heard;
        second.reset();
    });
    // Adding 100 makes a wrong call plain in the total: 1 means that only the first handler ran,
    // 101 that both did.
    second->OnAdClosed.Subscribe([&](auto&, auto&) { heard += 100; });
    ScriptedAds::Raise(script.Latest("second"), AdEventKind::Closed);
    h.Step();
    EXPECT_EQ(heard, 1);
}

TEST(AdLayerTest, RequestsThatCannotSucceedFailAtTheNextFrameWithTheReason) {
    struct Case {
        const char* name;
        std::string appId, adUnitId;
        const char* reason;
    };
    const Case cases[] = {
        {"no ad-unit identifier", "app", "", "no ad-unit identifier"},
        {"no app identifier", "", "unit", "no advertising app identifier"},
    };
    // Each case gets a new world, so an app identifier set by one case cannot carry over into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ScriptedAds script;
        script.InstallIn(h.world());
        ads::Initialize(h.world(), c.appId);
        ads::RewardedAd ad(h.world(), c.adUnitId);
        std::vector<ads::AdError> failures;
        ad.OnAdFailedToLoad.Subscribe([&](auto&, auto& args) { failures.push_back(args.error); });
        ad.LoadAd(ads::AdRequest::Builder().Build());
        // A failure known at once still waits for the next frame, so a caller's handler is never
        // entered from within its own LoadAd call.
        EXPECT_TRUE(failures.empty()) << "never inside LoadAd";
        h.Step();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].code, ads::kErrorInvalidRequest);
        EXPECT_EQ(failures[0].message, c.reason);
        EXPECT_EQ(script.Latest(c.adUnitId).loads, 0) << "the provider is not asked";
    }
}

TEST(AdSettingsTest, ReadsTheIdentifiersAndListsWhatIsWrongWithAFile) {
    struct Case {
        const char* name;
        const char* text;
        const char* appId;
        size_t units;
        // Both the number and the order of the problems count, as they are compared index by
        // index.
        std::vector<std::string> problems;  // parts of each problem line
    };
    // A file that does not parse yields no values at all, while a fault in one entry costs that
    // entry only. The misspelt key gives two problems, one for the unknown name and one for the
    // expected key that is absent.
    const Case cases[] = {
        {"well formed",
         R"({"appId": "a", "adUnits": {"INTERDummy": "d", "RewardedAdPowerUp": "p"}})",
         "a",
         2,
         {}},
        {"not JSON", R"({"appId": "a", )", "", 0, {"not valid JSON"}},
        {"not an object", R"(["a"])", "", 0, {"expected an object"}},
        {"misspelt key",
         R"({"appId": "a", "adunits": {}})",
         "a",
         0,
         {"unknown key \"adunits\"", "\"adUnits\" must be"}},
        {"empty app identifier",
         R"({"appId": "", "adUnits": {"INTERDummy": "d"}})",
         "",
         1,
         {"\"appId\" must be"}},
        {"one bad unit",
         R"({"appId": "a", "adUnits": {"INTERDummy": 7, "INTERAddTime": "t"}})",
         "a",
         1,
         {"\"INTERDummy\" must be"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ads::AdSettings s = ads::ParseAdSettings(c.text, "ads.json");
        EXPECT_EQ(s.appId, c.appId);
        EXPECT_EQ(s.adUnits.size(), c.units);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(s.problems.size(), c.problems.size());
        for (size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_NE(s.problems[i].find("ads.json: "), std::string::npos) << s.problems[i];
            EXPECT_NE(s.problems[i].find(c.problems[i]), std::string::npos) << s.problems[i];
        }
    }
    // A placement the file does not list gives an empty identifier and not an error.
    EXPECT_EQ(ads::ParseAdSettings(cases[0].text, "f").AdUnit("RewardedAdUnlockSkin"), "");
}

TEST(AdSettingsTest, TheShippedFileHasEveryPlacementAndAMissingFileLeavesNoIdentifiers) {
    const ads::AdSettings shipped = ads::ReadAdSettings(
        (std::filesystem::path(GLINT_ASSETS_DIR) / ads::kAdSettingsFile).string());
    EXPECT_TRUE(shipped.problems.empty());
    EXPECT_FALSE(shipped.appId.empty());
    for (const char* p : {"AfterLevelAdINTER", "INTERAddTime", "INTERDummy",
                          "RewardedAdDoubleCoins", "RewardedAdPowerUp", "RewardedAdUnlockSkin"})
        EXPECT_FALSE(shipped.AdUnit(p).empty()) << p;

    // The directory is made but gets no settings file, so the world starts and the read itself is
    // what fails. That shows up as one problem line and empty identifiers.
    const auto dir = std::filesystem::path(::testing::TempDir()) / "glint_no_ads_settings";
    std::filesystem::create_directories(dir);
    Harness h(dir.string());
    EXPECT_EQ(ads::Settings(h.world()).appId, "");
    ASSERT_EQ(ads::Settings(h.world()).problems.size(), 1u);
    EXPECT_NE(ads::Settings(h.world()).problems[0].find("cannot be read"), std::string::npos);
    EXPECT_EQ(ads::AdUnitFor(h.world(), "INTERDummy"), "");
}

}  // namespace
}  // namespace glint::test
