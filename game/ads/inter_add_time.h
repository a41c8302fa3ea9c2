#pragma once
// The add-time interstitial: when its ad closes, the screen of the current kind of play grants the
// extra time.
//
// So far a shell with what the screens call: the ad layer and the grants come with the ads.
#include "engine/scene/component.h"

namespace glint {

class INTERAddTime : public Component {
public:
    static void Bind(Binder<INTERAddTime>& b);
    static inline Handle<INTERAddTime> instance;

    void OnCreate() override;

    // Shows the ad if it has loaded and was not shown yet in this scene; otherwise nothing.
    void ShowVideoAd();
    // Whether ShowVideoAd() would show an ad now. Screens that wait for an ad's close to go on
    // treat "cannot show" as they treat "no network": the tap does nothing.
    bool CanShowVideoAd() const;
};

}  // namespace glint
