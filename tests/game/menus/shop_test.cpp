// The shop: purchases at the prices bound in the scene, the labels, the order of the two writes
// of a purchase, and the rewarded power-up in either order of the ad's two events.
#include <gtest/gtest.h>

#include "game/common/progress_record.h"
#include "game/menus/refusal.h"
#include "game/menus/shop_script.h"
#include "menu_support.h"
#include "support/harness.h"

namespace glint::test {
namespace {

struct Item {
    const char* id;
    const char* key;
    const char* label;
};
constexpr Item kItems[] = {{"Speed", "SpeedOwned", "SpeedText"},
                           {"Jump", "JumpOwned", "JumpText"},
                           {"Map", "MapOwned", "MapText"},
                           {"MG", "MGOwned", "MGText"}};

class ShopTest : public ::testing::Test {
protected:
    void Open(int coins) { OpenOnFreshRecord(h, "Shop", {{"Coins", coins}}); }
    // The price bound on an item's purchase button in the scene.
    int Price(const Item& item) {
        const auto& click = h.Get<Button>(std::string("Buy ") + item.id).onClick;
        EXPECT_EQ(click.size(), 2u);  // the price tag's check, then the purchase
        return click.at(1).arg.i;
    }
    std::string Text(const char* o) { return h.Get<TextLabel>(o).text; }
    // Both ad events, handled in one frame as the ad layer delivers them, in the given order.
    void AdEvents(bool rewardFirst, bool earned = true) {
        DeliverRewardedAd(
            h, [this] { ShopScript::Instance(h.world())->RewardPWRUPSuccess(); },
            [this] { ShopScript::Instance(h.world())->FailedRewardedPWRUP(); }, rewardFirst,
            earned);
    }
    Harness h{MenuAssets()};
};

TEST_F(ShopTest, APurchaseAtThePriceTakesTheCoinsAndOneTooFewChangesNothing) {
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.id);
        Open(0);
        const int price = Price(item);
        ASSERT_GT(price, 0);

        Open(price - 1);
        const auto before = h.store().All();
        h.Click(std::string("Buy ") + item.id);
        EXPECT_EQ(h.store().All(), before);

        Open(price);
        h.Click(std::string("Buy ") + item.id);
        EXPECT_EQ(h.store().GetInt("Coins"), 0);
        EXPECT_EQ(h.store().GetInt(item.key), 4);
        // Every label shows the stored values again.
        EXPECT_EQ(Text("CoinsText"), "0");
        for (const Item& other : kItems)
            EXPECT_EQ(Text(other.label), other.key == item.key ? "4" : "3");
        // A second press with nothing left buys nothing.
        h.Click(std::string("Buy ") + item.id);
        EXPECT_EQ(h.store().GetInt(item.key), 4);
    }
}

TEST_F(ShopTest, AButtonTheCoinsDoNotCoverShowsItAndATapOnItShakesItWithASound) {
    Open(25);  // Map costs 20; speed 30, jump 40 and MG 50 are out of reach
    auto face = [&](const char* id) { return h.Get<Button>(std::string("Buy ") + id).color; };
    const Vec4 shortFace = h.Get<PriceTag>("Buy Speed").shortColor;
    EXPECT_NE(face("Map"), shortFace);
    for (const char* id : {"Speed", "Jump", "MG"}) EXPECT_EQ(face(id), shortFace) << id;

    const Vec2 rest = h.Get<Button>("Buy Speed").position;
    const int sounds = h.audio().PlayCount();
    const int owned = h.store().GetInt("SpeedOwned");
    h.Click("Buy Speed");
    EXPECT_EQ(h.store().GetInt("Coins"), 25);
    EXPECT_EQ(h.store().GetInt("SpeedOwned"), owned);
    EXPECT_EQ(h.audio().PlayCount(), sounds + 1);
    EXPECT_TRUE(h.Get<RefusalShake>("Buy Speed").shaking());
    h.StepSeconds(0.05);
    EXPECT_NE(h.Get<Button>("Buy Speed").position, rest);
    h.StepSeconds(0.4);
    EXPECT_FALSE(h.Get<RefusalShake>("Buy Speed").shaking());
    EXPECT_EQ(h.Get<Button>("Buy Speed").position, rest);

    // A purchase that goes through neither shakes nor sounds, and the map is out of reach next.
    h.Click("Buy Map");
    EXPECT_EQ(h.store().GetInt("Coins"), 5);
    EXPECT_FALSE(h.Get<RefusalShake>("Buy Map").shaking());
    EXPECT_EQ(h.audio().PlayCount(), sounds + 1);
    EXPECT_EQ(face("Map"), shortFace);
}

TEST_F(ShopTest, ThePurchaseWritesTheCoinsBeforeTheCount) {
    // A kill between the two writes then loses the purchase and never leaves a free power-up.
    class OrderStore final : public SettingsStore {
    public:
        int GetInt(std::string_view key) override { return inner.GetInt(key); }
        void SetInt(std::string_view key, int value) override {
            writes.emplace_back(key);
            inner.SetInt(key, value);
        }
        std::vector<std::pair<std::string, int>> All() override { return inner.All(); }
        MemoryStore inner;
        std::vector<std::string> writes;
    } store;
    WorldServices s;
    s.store = &store;
    s.assetsDir = MenuAssets();
    World world(s);
    WriteFirstRunDefaults(store);
    store.SetInt("Coins", 500);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Shop", &error)) << error;
    world.Step(kFrame);
    store.writes.clear();
    ShopScript::Instance(world)->JumpButton(120);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"Coins", "JumpOwned"}));
    EXPECT_EQ(store.GetInt("Coins"), 380);
    // Negative prices (a scene typo) sell nothing rather than hand out coins.
    store.writes.clear();
    ShopScript::Instance(world)->MapButton(-10);
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(ShopTest, AnEarnedRewardGrantsExactlyOnePowerUpWhicheverAdEventComesFirst) {
    for (bool rewardFirst : {true, false})
        for (const Item& item : kItems) {
            SCOPED_TRACE(std::string(item.id) +
                         (rewardFirst ? ", reward first" : ", closed first"));
            Open(7);
            ShopScript* screen = ShopScript::Instance(h.world());
            h.Click(std::string("Free ") + item.id);
            AdEvents(rewardFirst);
            EXPECT_EQ(h.store().GetInt(item.key), 4);
            EXPECT_EQ(h.store().GetInt("Coins"), 7);
            // The shop was reloaded and shows the new count.
            EXPECT_NE(ShopScript::Instance(h.world()), screen);
            EXPECT_EQ(h.world().activeSceneName(), "Shop");
            EXPECT_EQ(Text(item.label), "4");
        }
}

TEST_F(ShopTest, TheTwoEventsInSeparateFramesStillGrantOnce) {
    Open(0);
    h.Click("Free Jump");
    h.world().queue().Post([this] { ShopScript::Instance(h.world())->RewardPWRUPSuccess(); });
    h.Step(2);
    // The reloaded shop hears the close and reloads once more, granting nothing.
    h.world().queue().Post([this] { ShopScript::Instance(h.world())->FailedRewardedPWRUP(); });
    h.Step(2);
    EXPECT_EQ(h.store().GetInt("JumpOwned"), 4);
}

TEST_F(ShopTest, AnAdClosedWithoutTheRewardChangesNothing) {
    Open(3);
    const auto before = h.store().All();
    h.Click("Free MG");
    AdEvents(false, /*earned=*/false);
    EXPECT_EQ(h.store().All(), before);
    EXPECT_EQ(h.world().activeSceneName(), "Shop");
}

TEST_F(ShopTest, OnlyTheFourPowerUpsCanBeAskedFor) {
    Open(3);
    const auto before = h.store().All();
    ::testing::internal::CaptureStderr();
    ShopScript::Instance(h.world())->AdButtonTap("Coins");
    ShopScript::Instance(h.world())->AdButtonTap("speed");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("AdButtonTap got 'Coins'"),
              std::string::npos);
    AdEvents(true);
    EXPECT_EQ(h.store().All(), before);
}

TEST_F(ShopTest, EscapeAndTheBackButtonReturnToTheMainMenu) {
    Open(0);
    h.KeyDown("escape");
    h.KeyUp("escape");
    h.Step();
    EXPECT_EQ(h.world().activeSceneName(), "Main Menu");
    Open(0);
    h.Click("BackButton");
    h.Step();
    EXPECT_EQ(h.world().activeSceneName(), "Main Menu");
}

}  // namespace
}  // namespace glint::test
