#pragma once
// The shop ("Shop").
//
// So far a shell with what the ad placements call; the screen comes with the menus.
#include "engine/scene/component.h"

namespace glint {

class ShopScript : public Component {
public:
    static void Bind(Binder<ShopScript>& b);
    static inline Handle<ShopScript> Instance;

    void OnCreate() override;

    void RewardPWRUPSuccess();
    void FailedRewardedPWRUP();
};

}  // namespace glint
