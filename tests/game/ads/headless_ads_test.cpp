// The glint binary, headless, asks each of the six placements for its ad under every --ads mode:
// each ad the mode lets through opens and closes by itself, the others fail as the mode says,
// and the run ends normally with no ad left on screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "support/headless_run.h"

namespace glint {
namespace {

const char* kUnits[] = {
    "glint-test-interstitial-after-level", "glint-test-interstitial-add-time",
    "glint-test-interstitial-dummy",       "glint-test-rewarded-double-coins",
    "glint-test-rewarded-power-up",        "glint-test-rewarded-unlock-skin",
};
bool Rewarded(const std::string& unit) { return unit.find("rewarded") != std::string::npos; }

struct StageRun {
    int status = -1;
    std::string log;
    nlohmann::json state;
    // How often the unit's ad reported `event` ("opening", "closed", ...).
    int Count(const std::string& unit, const std::string& event) const {
        const std::regex line("'" + unit + "' " + event);
        return static_cast<int>(
            std::distance(std::sregex_iterator(log.begin(), log.end(), line), {}));
    }
};

// Runs the ad stage with `flags`; the script presses the six buttons once the slowest loads
// are done, three seconds apart (each ad plays two).
StageRun RunStage(const std::string& name, const std::string& flags) {
    std::string script;
    double at = 9.0;
    for (const char* button : {"ShowAfterLevel", "ShowAddTime", "ShowDummy", "ShowDoubleCoins",
                               "ShowPowerUp", "ShowSkin"}) {
        script += std::to_string(at) + " click " + button + "\n";
        at += 3.0;
    }
    test::HeadlessRun run = test::RunHeadless("ads-" + name,
                                              "--assets '" GLINT_FIXTURES_DIR
                                              "/ads/assets' --scene 'Ad Stage' --seconds 28 "
                                              "--ad-seconds 2 --seed 3 --verbose " +
                                                  flags,
                                              script);
    StageRun r;
    r.status = run.run.status;
    r.log = std::move(run.run.output);
    r.state = std::move(run.state);
    return r;
}

TEST(HeadlessAdsTest, EveryPlacementRunsItsPathUnderEachAdsMode) {
    struct Case {
        const char* name;
        const char* flags;
        bool interstitialsShow, rewardedShow;
        const char* loadFailure;  // what every load reports instead of "loaded"
        const char* showFailure;  // what a rewarded show reports instead of "opening"
    };
    const Case cases[] = {
        {"fill", "--ads fill", true, true, nullptr, nullptr},
        {"slow", "--ads slow", true, true, nullptr, nullptr},
        {"none", "--ads none", false, false, "failed to load: no fill", nullptr},
        {"fail", "--ads fail", false, false, "failed to load: network error", nullptr},
        {"show-fail", "--ads-show-fail", true, false, nullptr, "failed to show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StageRun r = RunStage(c.name, c.flags);
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.log;
        for (const char* unit : kUnits) {
            SCOPED_TRACE(unit);
            const bool shows = Rewarded(unit) ? c.rewardedShow : c.interstitialsShow;
            EXPECT_EQ(r.Count(unit, "opening"), shows ? 1 : 0) << r.log;
            EXPECT_EQ(r.Count(unit, "closed"), shows ? 1 : 0);
            EXPECT_EQ(r.Count(unit, "earned a reward"), shows && Rewarded(unit) ? 1 : 0);
            if (c.loadFailure) {
                // A rewarded placement asked without an ad loads again, and fails again.
                EXPECT_EQ(r.Count(unit, c.loadFailure), Rewarded(unit) ? 2 : 1);
                EXPECT_EQ(r.Count(unit, "loaded"), 0);
            }
            if (c.showFailure) {
                EXPECT_EQ(r.Count(unit, c.showFailure), Rewarded(unit) ? 1 : 0);
            }
        }
        ASSERT_TRUE(r.state.is_object());
        for (const auto& o : r.state["objects"])
            EXPECT_NE(o["name"], "HouseAd") << "an ad was left on screen";
        EXPECT_EQ(r.state["scene"], "Ad Stage");
    }
}

}  // namespace
}  // namespace glint
