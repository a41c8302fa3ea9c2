// The four menu scenes as shipped: each holds the components the other screens reach, and loads
// and runs its first frame without a single complaint. (That they are what their layouts make is
// checked with the other screens, in tests/tools/screens.)
#include <gtest/gtest.h>

#include "game/ads/inter_dummy.h"
#include "game/ads/rewarded_ad_power_up.h"
#include "game/ads/rewarded_ad_unlock_skin.h"
#include "game/common/progress_record.h"
#include "game/menus/level_choose_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/shop_script.h"
#include "game/menus/skins_script.h"
#include "game/player/audio_manager.h"
#include "support/harness.h"

namespace glint::test {
namespace {

template <class T>
size_t Count(Harness& h) {
    return h.world().ComponentsOfType<T>().size();
}

TEST(MenuScenes, EachHoldsItsControllersAndRunsWithoutComplaint) {
    struct Case {
        const char* scene;
        std::function<bool(Harness&)> holds;
    };
    const Case cases[] = {
        {"Main Menu",
         [](Harness& h) {
             return Count<MainMenuManager>(h) == 1 && Count<DanceMainMenuScript>(h) == 1;
         }},
        {"Level Choose",
         [](Harness& h) { return Count<LevelChooseManager>(h) == 1 && Count<INTERDummy>(h) == 1; }},
        {"Shop",
         [](Harness& h) { return Count<ShopScript>(h) == 1 && Count<RewardedAdPowerUp>(h) == 1; }},
        {"Skins",
         [](Harness& h) {
             return Count<SkinsScript>(h) == 1 && Count<RewardedAdUnlockSkin>(h) == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Harness h;
        WriteFirstRunDefaults(h.store());
        ::testing::internal::CaptureStderr();
        h.Load(c.scene);
        h.Step(3);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(c.holds(h));
        EXPECT_EQ(Count<AudioManager>(h), 1u) << "the menu music";
    }
}

}  // namespace
}  // namespace glint::test
