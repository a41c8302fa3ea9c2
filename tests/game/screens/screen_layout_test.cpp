// Every screen of the game on the shapes phones have (support/screen_check.h says what is
// checked): the four menus, the classic screen and each arena mode in each of their panels, and
// the house ads; the play screens in a browser too; and in landscape, the classic screen's
// buttons keep off the ground around the character.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "engine/ads/ads.h"
#include "engine/ads/house_ads.h"
#include "engine/input/input_router.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets.h"
#include "game/arena/arena_screen.h"
#include "game/arena/modes_time.h"
#include "game/common/progress_record.h"
#include "support/harness.h"
#include "support/screen_check.h"

namespace glint::test {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// One view of a screen: `panel` shown and the screen's other panels hidden, as the screen
// shows them; `show` and `hide` change more (a badge the screen picks, the minimap).
struct View {
    std::string panel;
    std::vector<std::string> show = {};
    std::vector<std::string> hide = {};
};

// Opens `scene` on each shape, gives its labels the longest texts they take, and checks each
// view.
void ExpectViewsWork(const std::string& scene, const std::vector<std::string>& panels,
                     const std::vector<View>& views, const Texts& texts,
                     const std::vector<PhoneShape>& shapes = PhoneShapes()) {
    SCOPED_TRACE(scene);
    for (const PhoneShape& shape : shapes) {
        // The scene opens on the shape, as it would on the phone, and runs past its first
        // repeating calls (the live ranking moves its rows).
        Harness h;
        WriteFirstRunDefaults(h.store());
        UseShape(h, shape);
        h.Load(scene);
        h.StepSeconds(0.3);
        for (const auto& [label, text] : texts) h.Get<TextLabel>(label).SetText(text);
        for (const View& view : views) {
            SCOPED_TRACE(view.panel.empty() ? "as it opens" : view.panel);
            for (const std::string& p : panels) h.Object(p).SetActive(p == view.panel);
            for (const std::string& o : view.show) h.Object(o).SetActive(true);
            for (const std::string& o : view.hide) h.Object(o).SetActive(false);
            ExpectScreenWorks(h.world(), shape);
            for (const std::string& o : view.show) h.Object(o).SetActive(false);
            for (const std::string& o : view.hide) h.Object(o).SetActive(true);
        }
    }
}

const std::vector<std::string> kClassicPanels = {
    "PlayingCanvas", "PauseCanvas", "IncreaseTimeCanvas", "TimeUpCanvas", "CompletedCanvas"};
// The widest numbers the classic labels show: the most diamonds a level has, coins doubled.
const Texts kClassicTexts = {{"DiamondText", "88 / 88"}, {"TimerText", "3 : 00"},
                             {"CoinText", "999"},        {"FinishCoinText1", "999"},
                             {"FinishCoinText2", "999"}, {"MGText", "99"},
                             {"SpeedText", "99"},        {"JumpText", "99"},
                             {"MapText", "99"},          {"OfferSecondsText", "9"}};
const std::vector<View> kClassicViews = {
    {"PlayingCanvas"},
    {"PlayingCanvas", {"MiniMap"}, {"MapButton"}},  // the map power-up in place of its button
    {"PauseCanvas"},
    {"IncreaseTimeCanvas"},
    {"TimeUpCanvas"},
    {"CompletedCanvas"},
};

const std::vector<std::string> kArenaPanels = {
    "Playing Canvas", "Pause Canvas", "Increase Time Canvas", "Completed Canvas", "Next Canvas"};

TEST(ScreenLayout, TheMenusWorkOnEveryPhone) {
    ExpectViewsWork("Main Menu", {}, {{}},
                    {{"EXPLevelText", "Level 99"}, {"ProgressText", "999 / 999"}});
    ExpectViewsWork("Level Choose", {"Level Page 1", "Level Page 5"},
                    {{"Level Page 1"}, {"Level Page 5"}, {"Level Page 1", {"Dummy Offer"}}}, {});
    ExpectViewsWork("Shop", {}, {{}}, {{"CoinsText", "99999"}});
    ExpectViewsWork("Skins", {}, {{}}, {});
}

TEST(ScreenLayout, TheClassicScreenWorksOnEveryPhoneInEachPanel) {
    ExpectViewsWork("Level 3", kClassicPanels, kClassicViews, kClassicTexts);
}

TEST(ScreenLayout, EachArenaModeWorksOnEveryPhoneInEachPanel) {
    const std::vector<View> views = {
        {"Playing Canvas"},
        {"Playing Canvas", {"MiniMap"}, {"Map Button"}},  // the minimap at its reward mark
        {"Pause Canvas"},
        {"Increase Time Canvas"},
        {"Completed Canvas", {"Rank Badge 1"}},
        {"Next Canvas"},
    };
    // The widest texts: the no-network notice in place of the reward countdown, the longest
    // mode's name.
    const Texts texts = {
        {"Timer Text", "2 : 00"},
        {"Reward Text", ModesTime::kNoNetworkNotice},
        {"Diamonds Left", "999"},
        {"Speed Count", "99"},
        {"Finish EXP", "24"},
        {"Offer Seconds", "6"},
        {"Next Text", std::string(ArenaScreen::kNextOneIs).append("Collect Diamonds")}};
    const Texts scored = {{"Ch0 Score", "99"},
                          {"Ch1 Score", "99"},
                          {"Ch2 Score", "99"},
                          {"Ch3 Score", "99"},
                          {"Jump Count", "99"}};
    for (const char* scene :
         {"Collect Diamonds 1", "One Diamond 1", "Catch 1", "Diamond Rain 1", "Jumpy Diamonds 1"}) {
        Texts all = texts;
        if (std::string(scene) != "One Diamond 1")
            all.insert(all.end(), scored.begin(), scored.end());
        ExpectViewsWork(scene, kArenaPanels, views, all);
    }
}

TEST(ScreenLayout, ThePlayScreensWorkInABrowserOnEveryPhone) {
    // The page's canvas is the safe area at its capped pixel ratio, with the density the game
    // reads in a browser.
    std::vector<PhoneShape> pages;
    for (const PhoneShape& phone : PhoneShapes()) pages.push_back(InBrowser(phone));
    ExpectViewsWork("Level 3", kClassicPanels, {{"PlayingCanvas"}}, kClassicTexts, pages);
    ExpectViewsWork("Collect Diamonds 1", kArenaPanels, {{"Playing Canvas"}},
                    {{"Reward Text", ModesTime::kNoNetworkNotice}}, pages);
}

TEST(ScreenLayout, EachHouseAdWorksOnEveryPhone) {
    Harness h;
    ads::HouseAdOptions options;
    options.closesByItself = false;
    ads::UseProvider(h.world(), ads::MakeHouseAdProvider(h.world(), options));
    h.LoadText(R"({"objects": []})");
    ads::RewardedAd ad(h.world(), "layout");
    // The provider draws a card at random for each showing: show ads until each was up.
    std::set<std::string> seen;
    for (int shown = 0; shown < 60 && seen.size() < ads::HouseAdCards().size(); ++shown) {
        ad.LoadAd(ads::AdRequest::Builder().Build());
        h.StepSeconds(1.0);
        ad.Show();
        h.StepSeconds(3.5);  // the countdown running and the close button up
        const std::string title = h.Get<TextLabel>("HouseAdTitle").text;
        if (seen.insert(title).second) {
            SCOPED_TRACE(title);
            for (const PhoneShape& shape : PhoneShapes()) {
                UseShape(h, shape);
                ExpectScreenWorks(h.world(), shape);
            }
        }
        h.Click(ads::kHouseAdCloseButton);
        h.Step(2);
    }
    EXPECT_EQ(seen.size(), ads::HouseAdCards().size());
}

// Where a point lands on the screen through the main camera, in window pixels.
Vec2 Project(const Camera& cam, Vec2 screen, Vec3 p) {
    const Transform& t = cam.transform();
    const float aspect = screen.x / screen.y;
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(cam, aspect)),
                                               aspect, 0.1f, 300.0f) *
                         glm::lookAtLH(t.position(), t.position() + t.forward(), t.up());
    const Vec4 clip = vp * Vec4(p, 1.0f);
    return {(clip.x / clip.w + 1.0f) * 0.5f * screen.x, (1.0f - clip.y / clip.w) * 0.5f * screen.y};
}

TEST(ScreenLayout, InLandscapeTheClassicButtonsKeepOffTheGroundAroundTheCharacter) {
    // The ground the character walks to next: up to 8 m ahead and 3 m to either side.
    Harness h;
    WriteFirstRunDefaults(h.store());
    h.Load("Level 3");
    h.Step(2);
    for (const PhoneShape& shape : PhoneShapes()) {
        const ScreenLayout layout = shape.Layout();
        if (layout.pixels.x < layout.pixels.y) continue;
        SCOPED_TRACE(shape.name);
        UseShape(h, shape);
        const Transform& player = h.Object("Player").transform();
        const Camera& cam = h.Get<Camera>("Main Camera");
        std::vector<Widget*> widgets;
        CollectWidgets(h.world(), widgets);
        for (float ahead = 0; ahead <= 8; ahead += 1)
            for (float side = -3; side <= 3; side += 0.5f) {
                const Vec2 p = Project(cam, layout.pixels, player.TransformPoint({side, 0, ahead}));
                for (Widget* w : widgets) {
                    if (!dynamic_cast<Button*>(w) || !w->gameObject().activeInHierarchy()) continue;
                    EXPECT_FALSE(WidgetPixelRect(*w, layout).Contains(p))
                        << w->gameObject().name() << " covers the ground " << ahead
                        << " m ahead and " << side << " m aside";
                }
            }
    }
}

}  // namespace
}  // namespace glint::test
