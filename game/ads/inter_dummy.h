#pragma once
// The dummy interstitial: when its ad closes, the next arena match gets the dummy.
//
// So far a shell with what the screens call: the ad layer and the grants come with the ads.
#include "engine/scene/component.h"

namespace glint {

class INTERDummy : public Component {
public:
    static void Bind(Binder<INTERDummy>& b);
    static inline Handle<INTERDummy> instance;

    void OnCreate() override;

    // Shows the ad if it has loaded and was not shown yet in this scene; otherwise nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;
};

}  // namespace glint
