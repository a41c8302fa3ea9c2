/*
 * Shows the shared interstitial on request and turns its first close into one DummyRewardSuccess
 * call, choosing the receiver at that moment.
 */
#include "game/ads/inter_dummy.h"

#include "game/player/play_screen.h"

namespace glint {

void INTERDummy::Bind(Binder<INTERDummy>& b) {
    b.operation("ShowVideoAd", &INTERDummy::ShowVideoAd);
}

void INTERDummy::OnCreate() {
    ClaimInstance(this);
    ReadAdUnitId("INTERDummy");
}

void INTERDummy::ShowVideoAd() { ShowIfLoaded(); }

bool INTERDummy::CanShowVideoAd() const { return CanShow(); }

void INTERDummy::HandleOnAdClosed(const ads::InterstitialAd&, const ads::AdEventArgs&) {
    // The close is used up here even when no screen is found below, so the grant is not tried
    // again.
    if (!TakeClose()) return;
    if (!LivePlayer(world())) {
        if (DummyAdScreen* chooser = ScreenFor<DummyAdScreen>(world()))
            chooser->DummyRewardSuccess();
        return;
    }
    if (PlayScreen* screen = ScreenOfLivePlayer(world())) screen->DummyRewardSuccess();
}

}  // namespace glint
