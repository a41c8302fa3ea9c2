// The house-ad provider: loads turn out as its fill mode says, after a seeded latency; a shown ad
// covers the game, freezes its time and sound, shows its close button after a few seconds, pays a
// rewarded ad at the end of its countdown only, and closes by itself or by its close button.
#include "engine/ads/house_ads.h"

#include <gtest/gtest.h>

#include "engine/ads/ads.h"
#include "engine/audio/audio_backend.h"
#include "engine/input/input_router.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"

namespace glint::test {
namespace {

using ads::AdEventKind;
using ads::HouseFill;

// Sound output that remembers whether it was paused.
class PauseRecordingAudio final : public AudioBackend {
public:
    void Play(int, const std::string&, bool, float) override {}
    void Stop(int) override {}
    bool IsPlaying(int) const override { return false; }
    void SetMasterVolume(float) override {}
    float MasterVolume() const override { return 1.0f; }
    void SetPaused(bool p) override { paused = p; }
    bool paused = false;
};

// A world with the house provider and one ad of each kind whose events are written down.
struct HouseWorld {
    // The order matters: components are registered before a scene is loaded, and the provider is
    // in place before the ads are made, so that both ads belong to it. The audio recorder is
    // passed by address and has to outlive the world.
    explicit HouseWorld(ads::HouseAdOptions options) {
        RegisterAllComponents();
        WorldServices s;
        s.audio = &audio;
        world = std::make_unique<World>(s);
        ads::UseProvider(*world, ads::MakeHouseAdProvider(*world, options));
        std::string error;
        EXPECT_TRUE(world->LoadSceneFromText("Behind", R"({"objects": []})", &error)) << error;
        interstitial = std::make_unique<ads::InterstitialAd>(*world, "inter");
        rewarded = std::make_unique<ads::RewardedAd>(*world, "rewarded");
        // The text is taken by value because each handler outlives this call. All events of both
        // ads go into one list, so a test can compare the whole sequence at once.
        auto note = [this](std::string what) {
            return [this, what](const auto&, const auto&) { events.push_back(what); };
        };
        interstitial->OnAdLoaded.Subscribe(note("loaded"));
        // The error code becomes part of the text, so comparing the list of events also pins the
        // code.
        interstitial->OnAdFailedToLoad.Subscribe([this](auto&, auto& a) {
            events.push_back("failed to load " + std::to_string(a.error.code));
        });
        interstitial->OnAdOpening.Subscribe(note("opening"));
        interstitial->OnAdClosed.Subscribe(note("closed"));
        rewarded->OnAdLoaded.Subscribe(note("loaded"));
        rewarded->OnAdOpening.Subscribe(note("opening"));
        rewarded->OnAdFailedToShow.Subscribe([this](auto&, auto& a) {
            events.push_back("failed to show " + std::to_string(a.error.code));
        });
        rewarded->OnUserEarnedReward.Subscribe(note("earned"));
        rewarded->OnAdClosed.Subscribe(note("closed"));
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole number
    // does not lose one: 2.0 s gives 120 frames, and 2.9 s gives 174.
    void StepSeconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
    // Loads `ad` and steps until its outcome arrives; returns the seconds it took.
    template <class Ad>
    double LoadAndWait(Ad& ad) {
        // Measured in unscaled time, which keeps running when game time is frozen.
        const double start = world->unscaledTime();
        const size_t before = events.size();
        ad.LoadAd(ads::AdRequest::Builder().Build());
        // Stops at the first new event of either ad, or after 1200 frames (20 s), so a load that
        // never reports cannot hang the test. The caller's check of the events then fails instead.
        for (int i = 0; i < 60 * 20 && events.size() == before; ++i) Step();
        return world->unscaledTime() - start;
    }
    // Loads `ad`, shows it once it has loaded and returns the game time it was shown at.
    template <class Ad>
    double ShowWhenLoaded(Ad& ad) {
        LoadAndWait(ad);
        // Read before Show, since game time stops there. Later checks compare against this value.
        const double at = world->time();
        ad.Show();
        return at;
    }
    GameObject* Part(const char* name) const { return world->FindByName(name); }

    // Members are destroyed in reverse order: the ads go before the world they were made in, and
    // the world goes before the audio output it points to. Keep this order when adding fields.
    PauseRecordingAudio audio;
    std::unique_ptr<World> world;
    std::unique_ptr<ads::InterstitialAd> interstitial;
    std::unique_ptr<ads::RewardedAd> rewarded;
    std::vector<std::string> events;
};

TEST(HouseAdsTest, LoadsTurnOutAsTheFillModeSaysAfterItsLatency) {
    struct Case {
        HouseFill fill;
        const char* outcome;
        double minSeconds, maxSeconds;
    };
    // Ranges and not exact times, because the latency is drawn from a seed. Even the slow range
    // ends well within the 20 s that LoadAndWait allows.
    const Case cases[] = {
        {HouseFill::Fill, "loaded", 0.2, 0.85},
        {HouseFill::Slow, "loaded", 5.0, 8.05},
        {HouseFill::NoFill, "failed to load 3", 0.2, 0.85},
        {HouseFill::LoadError, "failed to load 2", 0.2, 0.85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        ads::HouseAdOptions o;
        o.fill = c.fill;
        HouseWorld w(o);
        const double took = w.LoadAndWait(*w.interstitial);
        ASSERT_EQ(w.events, std::vector<std::string>{c.outcome});
        EXPECT_GE(took, c.minSeconds);
        EXPECT_LE(took, c.maxSeconds);
        EXPECT_EQ(w.interstitial->IsLoaded(),
                  c.fill == HouseFill::Fill || c.fill == HouseFill::Slow);
    }
}

TEST(HouseAdsTest, TheSameSeedLoadsAtTheSameFrames) {
    auto frames = [](uint64_t seed) {
        ads::HouseAdOptions o;
        o.seed = seed;
        // A new world for each call starts the draws and the clock afresh. The same number of
        // equal steps then gives identical sums, so the times can be compared exactly as doubles.
        HouseWorld w(o);
        std::vector<double> took;
        for (int i = 0; i < 4; ++i) took.push_back(w.LoadAndWait(*w.rewarded));
        return took;
    };
    EXPECT_EQ(frames(11), frames(11));
    // Guards against a latency that ignores the seed, which the line above alone would let
    // through.
    EXPECT_NE(frames(11), frames(12));
}

// The steps below add up to checks at about 2.9, 3.1, 4.9 and 5.1 s of a 5 s ad, just before and
// just after the two moments that matter: the close button appearing and the countdown ending.
TEST(HouseAdsTest, AShownAdFreezesTheGameAndItsSoundUntilItClosesByItself) {
    ads::HouseAdOptions o;
    o.adSeconds = 5.0f;
    HouseWorld w(o);
    const double gameTime = w.ShowWhenLoaded(*w.rewarded);
    EXPECT_FALSE(w.rewarded->IsLoaded()) << "a shown ad is used up";
    EXPECT_TRUE(w.audio.paused);
    EXPECT_TRUE(w.world->inBackground());
    ASSERT_NE(w.Part(ads::kHouseAdBackdrop), nullptr);
    // Belongs to the ad's own objects, so it is used only while the ad is up. After the close the
    // parts are looked up again by name.
    GameObject* close = w.Part(ads::kHouseAdCloseButton);
    ASSERT_NE(close, nullptr);

    w.StepSeconds(2.9);
    EXPECT_FALSE(close->activeSelf()) << "the close button waits a few seconds";
    // At 2.9 s there are 2.1 s left, and the label rounds up to 3.
    EXPECT_EQ(w.Part(ads::kHouseAdCountdown)->GetComponent<TextLabel>()->text, "Reward in 3");
    w.StepSeconds(0.2);
    EXPECT_TRUE(close->activeSelf());
    w.StepSeconds(1.8);
    EXPECT_EQ(w.events, (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_DOUBLE_EQ(w.world->time(), gameTime) << "game time stands still behind the ad";

    w.StepSeconds(0.2);  // the countdown ends: the reward, then the close
    EXPECT_EQ(w.events, (std::vector<std::string>{"loaded", "opening", "earned", "closed"}));
    EXPECT_FALSE(w.audio.paused);
    EXPECT_FALSE(w.world->inBackground());
    EXPECT_EQ(w.Part(ads::kHouseAdBackdrop), nullptr);
    // Game time is compared one frame after the close, once a whole step has run without the ad.
    w.Step();
    EXPECT_GT(w.world->time(), gameTime);
}

TEST(HouseAdsTest, InAWindowThePlayerClosesTheAdAndClosingEarlyEarnsNothing) {
    struct Case {
        double closeAt;
        std::vector<std::string> events;
    };
    // With a 5 s countdown, 3.5 s falls after the button appears but before the reward, and 7.0 s
    // falls after both. As the ad does not close by itself here, it is still up in the second
    // case.
    const Case cases[] = {
        {3.5, {"loaded", "opening", "closed"}},
        {7.0, {"loaded", "opening", "earned", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAt);
        ads::HouseAdOptions o;
        o.adSeconds = 5.0f;
        o.closesByItself = false;
        HouseWorld w(o);
        w.ShowWhenLoaded(*w.rewarded);
        w.StepSeconds(c.closeAt);
        ASSERT_NE(w.Part(ads::kHouseAdBackdrop), nullptr) << "still up: nobody closed it";
        EXPECT_TRUE(w.world->inBackground());
        // Behind the ad nothing takes the pointer; the close button does, by its name too.
        Widget* top = HitTest(*w.world, InputRouter::Of(*w.world).screen(), {640.0f, 360.0f});
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->gameObject().name(), ads::kHouseAdBackdrop);
        ASSERT_TRUE(InputRouter::Of(*w.world).ClickOn(ads::kHouseAdCloseButton));
        // The click is acted on in the next frame, so the events are read only after a step.
        w.Step();
        EXPECT_EQ(w.events, c.events);
        EXPECT_FALSE(w.world->inBackground());
    }
}

TEST(HouseAdsTest, AdsThatCannotShowSaySoAndLeaveTheGameRunning) {
    struct Case {
        const char* name;
        bool showFails;
        bool load;
        std::vector<std::string> events;
    };
    // The first case loads and then fails on show, the second never loads. Their different codes
    // let a game tell the two apart.
    const Case cases[] = {
        {"show fails", true, true, {"loaded", "failed to show 0"}},
        {"not loaded", false, false, {"failed to show 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads::HouseAdOptions o;
        o.rewardedShowFails = c.showFails;
        HouseWorld w(o);
        if (c.load) w.LoadAndWait(*w.rewarded);
        w.rewarded->Show();
        w.interstitial->Show();  // not loaded: an interstitial just does not show
        w.Step();
        EXPECT_EQ(w.events, c.events);
        EXPECT_EQ(w.Part(ads::kHouseAdBackdrop), nullptr);
        EXPECT_FALSE(w.world->inBackground());
        // In the first case the ad had loaded, so this shows that a failed show uses it up as well
        // and a new load is needed.
        EXPECT_FALSE(w.rewarded->IsLoaded());
    }
}

TEST(HouseAdsTest, ASceneLoadedBehindTheAdStaysFrozenUntilTheAdCloses) {
    ads::HouseAdOptions o;
    o.adSeconds = 2.0f;
    HouseWorld w(o);
    const double gameTime = w.ShowWhenLoaded(*w.interstitial);
    std::string error;
    // Replaces the scene while the ad is up. Neither the ad's objects nor the freeze may go with
    // the old scene.
    ASSERT_TRUE(w.world->LoadSceneFromText("Next", R"({"objects": [{"name": "Menu"}]})", &error))
        << error;
    w.StepSeconds(1.0);
    ASSERT_NE(w.Part(ads::kHouseAdCountdown), nullptr) << "the ad outlives the scene behind it";
    EXPECT_EQ(w.world->time(), gameTime);
    // Brings the total to about 2.1 s, just past the 2 s the ad lasts. An interstitial closes with
    // no reward event.
    w.StepSeconds(1.1);
    EXPECT_EQ(w.Part(ads::kHouseAdBackdrop), nullptr);
    EXPECT_EQ(w.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    w.Step();
    EXPECT_GT(w.world->time(), gameTime);
}

}  // namespace
}  // namespace glint::test
