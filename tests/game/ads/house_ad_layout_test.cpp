// The game's house ads on phones held either way: every card fits the screen, its picture and
// texts apart, its text readable, and its close button clear of the card.
#include <gtest/gtest.h>

#include <set>

#include "engine/ads/ads.h"
#include "engine/ads/house_ads.h"
#include "engine/input/input_router.h"
#include "engine/ui/widgets.h"
#include "support/button_layout.h"
#include "support/harness.h"

namespace glint::test {
namespace {

TEST(HouseAdLayout, EveryCardFitsTheScreenAndReadsInBothOrientations) {
    for (Vec2 screen : PhoneScreens()) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        Harness h;
        h.world().SetScreenSize(screen);
        InputRouter::Of(h.world()).screen().pixels = screen;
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
                ExpectShownWidgetsFit(h.world(), screen);
                ExpectApart(h.world(), screen,
                            {&h.Object("HouseAdCard"), &h.Object(ads::kHouseAdCloseButton)});
                ExpectApart(h.world(), screen,
                            {&h.Object("HouseAdPicture"), &h.Object("HouseAdTitle"),
                             &h.Object("HouseAdLine"), &h.Object(ads::kHouseAdCountdown)});
            }
            h.Click(ads::kHouseAdCloseButton);
            h.Step(2);
        }
        EXPECT_EQ(seen.size(), ads::HouseAdCards().size());
    }
}

}  // namespace
}  // namespace glint::test
