#pragma once
// The after-level interstitial: shown when a level or match ends and when the player restarts or
// leaves from the pause menu; it grants nothing.
#include "engine/scene/instances.h"
#include "game/ads/ad_placement.h"

namespace glint {

class AfterLevelAdINTER : public InterstitialPlacement {
public:
    static void Bind(Binder<AfterLevelAdINTER>& b);
    static AfterLevelAdINTER* instance(const World& world) {
        return FindInstance<AfterLevelAdINTER>(world);
    }

    void OnCreate() override;

    // Shows the ad if it has loaded and was not shown yet in this scene; otherwise nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;
};

}  // namespace glint
