#pragma once
// The skins screen ("Skins").
//
// So far a shell with what the ad placements call; the screen comes with the menus.
#include "engine/scene/component.h"

namespace glint {

class SkinsScript : public Component {
public:
    static void Bind(Binder<SkinsScript>& b);
    static inline Handle<SkinsScript> Instance;

    void OnCreate() override;

    void RewardSkinSuccess();
    void FailedRewardedSkin();
};

}  // namespace glint
