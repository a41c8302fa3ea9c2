#pragma once
// Recording doubles of the menu screens the ad placements call: each registers as the screen's
// single instance (through the real class's creation) and overrides the operations the
// placements call with recorders. Like the real screens, the shop and skins doubles reload their
// scene on success and failure alike, and the chooser's dummy success opens the next scene, so
// tests see what a reload does to an ad still on its way.
//
// Scene types "RecordingChooser", "RecordingShop" and "RecordingSkins", field `next` (the scene
// to load; empty: reload the running scene).
#include <string>
#include <vector>

#include "game/menus/level_choose_manager.h"
#include "game/menus/shop_script.h"
#include "game/menus/skins_script.h"

namespace glint::test {

// Every call the doubles received since the last Clear, as "Class.Operation", in order.
std::vector<std::string>& MenuCalls();

class RecordingChooser : public LevelChooseManager {
public:
    static void Bind(Binder<RecordingChooser>& b);
    void DummyRewardSuccess() override;
    std::string next;
};

class RecordingShop : public ShopScript {
public:
    static void Bind(Binder<RecordingShop>& b);
    void RewardPWRUPSuccess() override;
    void FailedRewardedPWRUP() override;
    std::string next;
};

class RecordingSkins : public SkinsScript {
public:
    static void Bind(Binder<RecordingSkins>& b);
    void RewardSkinSuccess() override;
    void FailedRewardedSkin() override;
    std::string next;
};

}  // namespace glint::test
