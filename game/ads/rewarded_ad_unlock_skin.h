#pragma once
// The skins screen's rewarded ad: an earned reward switches to the skin the screen asked for.
//
// So far a shell with what the screens call: the ad layer and the grants come with the ads.
#include "engine/scene/component.h"

namespace glint {

class RewardedAdUnlockSkin : public Component {
public:
    static void Bind(Binder<RewardedAdUnlockSkin>& b);
    static inline Handle<RewardedAdUnlockSkin> instance;

    void OnCreate() override;

    // Shows the ad if one has loaded; otherwise starts a new load and shows nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;
};

}  // namespace glint
