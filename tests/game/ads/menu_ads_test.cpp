// The rewarded and dummy ads on the real menu screens, with the house-ad provider or a scripted
// one: what the player gets when the ad pays, when it is closed early, and when "closed" comes
// before "earned" although each of them reloads the screen.
#include <gtest/gtest.h>

#include "engine/ads/house_ads.h"
#include "game/ads/rewarded_ad_power_up.h"
#include "game/menus/menu_support.h"
#include "game/menus/shop_script.h"
#include "game/menus/skins_script.h"
#include "support/scripted_ad_provider.h"

namespace glint::test {
namespace {

using ads::AdEventKind;

// A menu world whose ads come from the house provider: `closesByItself` as headless, or the
// player closes them as in a window. Ads play 5 seconds.
void UseHouseAds(Harness& h, bool closesByItself) {
    ads::HouseAdOptions o;
    o.adSeconds = 5.0f;
    o.closesByItself = closesByItself;
    ads::UseProvider(h.world(), ads::MakeHouseAdProvider(h.world(), o));
}

TEST(MenuAdsTest, AnEarnedPowerUpAdAddsExactlyOneThoughTwoReloadsFollow) {
    Harness h(MenuAssets());
    UseHouseAds(h, true);
    OpenOnFreshRecord(h, "Shop", {{"JumpOwned", 2}});
    h.StepSeconds(1.0);  // the shop's ad has loaded
    h.Click("Free Jump");
    h.StepSeconds(5.5);  // the ad plays, pays and closes
    EXPECT_EQ(h.store().GetInt("JumpOwned"), 3);
    ASSERT_NE(ShopScript::Instance(h.world()), nullptr) << "the shop is back";
    EXPECT_EQ(h.world().activeSceneName(), "Shop");
    h.StepSeconds(2.0);
    EXPECT_EQ(h.store().GetInt("JumpOwned"), 3);
}

TEST(MenuAdsTest, APowerUpEarnedAFrameAfterTheCloseIsStillGranted) {
    Harness h(MenuAssets());
    ScriptedAds script;
    script.InstallIn(h.world());
    OpenOnFreshRecord(h, "Shop", {{"MapOwned", 0}});
    const size_t ad = script.all().size() - 1;  // the shop's ad (a reload would add another)
    auto raise = [&](AdEventKind kind) { ScriptedAds::Raise(script.all()[ad], kind); };
    ScriptedAds::Fill(script.all()[ad]);
    h.Step();
    h.Click("Free Map");
    raise(AdEventKind::Opening);
    raise(AdEventKind::Closed);
    h.Step(3);  // the close alone would reload the shop and lose its request
    raise(AdEventKind::UserEarnedReward);
    h.StepSeconds(1.0);
    EXPECT_EQ(h.store().GetInt("MapOwned"), 1);
}

TEST(MenuAdsTest, ASkinAdPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        double closeAt;  // seconds after the tap
        int skinNum;
    };
    const Case cases[] = {{"closed early", 3.5, 0}, {"watched", 5.5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(MenuAssets());
        UseHouseAds(h, false);
        OpenOnFreshRecord(h, "Skins", {{"SkinNum", 0}, {"UnlockedSkins", 1}});
        h.StepSeconds(1.0);
        h.Click("LockedButton3");  // skin 2, still locked
        h.StepSeconds(c.closeAt);
        h.Click(ads::kHouseAdCloseButton);
        h.StepSeconds(1.0);
        EXPECT_EQ(h.store().GetInt("SkinNum"), c.skinNum);
        EXPECT_EQ(h.store().GetInt("UnlockedSkins"), 1);
        EXPECT_EQ(h.world().activeSceneName(), "Skins");
        EXPECT_FALSE(h.world().inBackground());
    }
}

TEST(MenuAdsTest, AcceptingTheDummyOnTheChooserOpensTheMatchWithTheDummyWhenTheAdCloses) {
    Harness h(MenuAssets());
    UseHouseAds(h, true);
    OpenOnFreshRecord(h, "Level Choose", {{"CurrentLevel", 1}, {"UnlockedModes", 2}});
    h.world().SetNetwork(Reachability::ReachableViaLocalAreaNetwork);
    h.StepSeconds(1.0);
    h.Click("Mode Catch");
    h.Click("DummyYes");
    h.StepSeconds(4.0);
    EXPECT_EQ(h.world().activeSceneName(), "Level Choose") << "the ad is still playing";
    h.StepSeconds(1.5);
    EXPECT_EQ(h.store().GetInt("SpawnDummy"), 1);
    EXPECT_EQ(h.world().activeSceneName().rfind("Catch ", 0), 0u) << h.world().activeSceneName();
}

}  // namespace
}  // namespace glint::test
