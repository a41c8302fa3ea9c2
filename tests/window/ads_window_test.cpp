// A house ad in the real window: the built `glint` under a virtual X server (Xvfb, Mesa's software
// OpenGL) asks for a rewarded ad, and its screenshot shows the ad over the whole screen with its
// card, picture, title, countdown and, after a few seconds, its close button, where the engine's
// own layout puts them. Skipped when xvfb-run is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/ads/ads.h"
#include "engine/ads/house_ads.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"
#include "window/window_run.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

const std::string kAdAssets = GLINT_FIXTURES_DIR "/ads/assets";

// How many pixels of `r` are within `tolerance` of `colour`, and how many colours it holds.
std::pair<int, size_t> Survey(const Screenshot& shot, const Rect& r, Vec3 colour, float tolerance) {
    int near = 0;
    std::set<uint32_t> colours;
    for (int y = static_cast<int>(r.y0); y < static_cast<int>(r.y1); ++y)
        for (int x = static_cast<int>(r.x0); x < static_cast<int>(r.x1); ++x) {
            const Vec3 c = shot.At(static_cast<float>(x), static_cast<float>(y));
            near += glm::length(c - colour) < tolerance;
            const glm::uvec3 bytes(c * 255.0f);
            colours.insert(bytes.x << 16 | bytes.y << 8 | bytes.z);
        }
    return {near, colours.size()};
}

// Where the engine lays out the parts of a shown house ad on a 1280 x 720 screen.
std::map<std::string, Rect> HouseAdLayout() {
    Harness h(kAdAssets);
    ads::HouseAdOptions options;
    options.closesByItself = false;
    ads::UseProvider(h.world(), ads::MakeHouseAdProvider(h.world(), options));
    h.LoadText(R"({"objects": []})");
    ads::RewardedAd ad(h.world(), "layout");
    ad.LoadAd(ads::AdRequest::Builder().Build());
    h.StepSeconds(1.0);
    ad.Show();
    ScreenLayout screen;
    screen.pixels = {1280, 720};
    std::map<std::string, Rect> rects;
    for (const char* part :
         {"HouseAdCard", "HouseAdPicture", "HouseAdTitle", ads::kHouseAdCloseButton})
        rects[part] = WidgetPixelRect(*h.Object(part).GetComponent<Widget>(), screen);
    return rects;
}

TEST(AdsWindowTest, AHouseAdCoversTheGameWithItsCardCountdownAndCloseButton) {
    if (!HaveXvfb())
        GTEST_SKIP() << "xvfb-run is not installed (tools/install-deps.sh --with-test-tools)";
    const fs::path dir = WindowRunFolder("house_ad");
    // Shown at 1 s for 6 s: at 5 s the close button is up and the reward 2 seconds away.
    const Screenshot shot = RunWindowed(
        WindowedRun("house_ad", "Ad Stage", 5)
            .Assets(kAdAssets)
            .Script("1.0 click ShowPowerUp\n")
            .Flags("--ad-seconds 6 --seed 3 --dump-state '" + (dir / "state.json").string() + "'"));
    ASSERT_EQ(shot.w, 1280);
    ASSERT_EQ(shot.h, 720);

    // Which card the seeded provider drew, and what its labels said.
    std::ifstream in(dir / "state.json");
    const nlohmann::json state = nlohmann::json::parse(in);
    std::map<std::string, std::string> texts;
    for (const auto& t : state["texts"]) texts[t["object"]] = t["text"];
    EXPECT_EQ(texts[ads::kHouseAdCountdown], "Reward in 2");
    RegisterAllComponents();
    const ads::HouseAdCard* card = nullptr;
    for (const ads::HouseAdCard& c : ads::HouseAdCards())
        if (c.title == texts["HouseAdTitle"]) card = &c;
    ASSERT_NE(card, nullptr) << "no card titled '" << texts["HouseAdTitle"] << "'";

    const std::map<std::string, Rect> at = HouseAdLayout();
    // The backdrop darkens the whole stage, its light background and its buttons alike.
    for (Vec2 corner : {Vec2(20, 20), Vec2(20, 700), Vec2(1260, 700), Vec2(640, 690)}) {
        const Vec3 c = shot.At(corner.x, corner.y);
        EXPECT_LT(std::max({c.x, c.y, c.z}), 0.15f) << "at " << corner.x << "," << corner.y;
    }
    // The card's face, in its own colour, with its picture and its white title on it.
    const Rect& face = at.at("HouseAdCard");
    const Vec3 background = Vec3(card->background);
    EXPECT_GT(
        Survey(shot, {face.x0 + 20, face.y0 + 40, face.x0 + 60, face.y1 - 40}, background, 0.06f)
            .first,
        4000);
    EXPECT_GT(Survey(shot, at.at("HouseAdPicture"), background, 0.06f).second, 60u)
        << "no picture on the card";
    EXPECT_GT(Survey(shot, at.at("HouseAdTitle"), Vec3(1.0f), 0.1f).first, 400) << "no title";
    // The close button, in the card's accent colour, up in its corner.
    const Rect& close = at.at(ads::kHouseAdCloseButton);
    const int area = static_cast<int>(close.width() * close.height());
    EXPECT_GT(Survey(shot, close, Vec3(card->accent), 0.15f).first, area / 3) << "no close button";
}

}  // namespace
}  // namespace glint::test
