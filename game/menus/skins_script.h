#pragma once
// The skins screen ("Skins"): marks the skin in use and the skins still locked by experience
// level, and switches the skin in use after an earned rewarded ad.
//
// The controls of skin k are named with k + 1 (CH1... belongs to skin 0). They start hidden in
// the scene; the first frame shows the right ones.
#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/instances.h"
#include "game/ads/rewarded_ad_unlock_skin.h"

namespace glint {

class SkinsScript : public Component, public SkinAdScreen {
public:
    static void Bind(Binder<SkinsScript>& b);
    static SkinsScript* Instance(const World& world) { return FindInstance<SkinsScript>(world); }

    Handle<GameObject> CH1Use, CH2Use, CH3Use, CH4Use;
    Handle<GameObject> CH1Tick, CH2Tick, CH3Tick, CH4Tick;
    Handle<GameObject> LockedButton2, LockedButton3, LockedButton4;

    void OnCreate() override;
    void OnFirstFrame() override;

    // Asks the rewarded skin placement for its ad; an earned reward switches to this skin.
    void ButtonTap(int CharacterIndex);
    void BackBTN();

    // Called by the rewarded skin placement: the reward was earned / the ad has closed.
    void RewardSkinSuccess() override;
    void FailedRewardedSkin() override;

    void RefreshActiveSkin();
    void RefreshLockedButtons();

private:
    // The use control and the tick of skin 0..3.
    const Handle<GameObject>& Use(int skin) const;
    const Handle<GameObject>& Tick(int skin) const;
    void ReloadScene();

    int RequestedCharacter = -1;  // the skin asked for through the ad; -1 until one is
};

}  // namespace glint
