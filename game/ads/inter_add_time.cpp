#include "game/ads/inter_add_time.h"

#include "engine/platform/main_loop_queue.h"
#include "engine/scene/world.h"
#include "game/player/play_screen.h"

namespace glint {

void INTERAddTime::Bind(Binder<INTERAddTime>& b) {
    b.operation("ShowVideoAd", &INTERAddTime::ShowVideoAd);
}

void INTERAddTime::OnCreate() {
    ClaimInstance(this);
    ReadAdUnitId("INTERAddTime");
}

void INTERAddTime::ShowVideoAd() {
    if (waiting_) return;  // asked already: that ask's close or failure ends the offer
    waiting_ = true;
    waitedSeconds_ = 0.0;
    if (ShowIfLoaded()) return;
    // Nothing to show, so no close will come: the offer ends at the next frame instead of
    // never, once the screen's own tap handler has finished.
    world().queue().Post([self = Handle<INTERAddTime>(this)] {
        if (INTERAddTime* p = self.get()) p->EndOffer(false);
    });
}

bool INTERAddTime::CanShowVideoAd() const { return CanShow(); }

void INTERAddTime::HandleOnAdClosed(const ads::InterstitialAd&, const ads::AdEventArgs&) {
    if (TakeClose()) EndOffer(true);
}

void INTERAddTime::OnFrame() {
    if (!waiting_ || world().inBackground()) return;
    waitedSeconds_ += world().unscaledDeltaTime();
    if (waitedSeconds_ >= kCloseWaitSeconds) EndOffer(false);
}

void INTERAddTime::EndOffer(bool granted) {
    if (!std::exchange(waiting_, false)) return;  // ended already (a late close grants nothing)
    PlayScreen* screen = ScreenOfLivePlayer(world());
    if (!screen) return;
    if (granted)
        screen->RewardTime();
    else
        screen->RewardTimeFailed();
}

}  // namespace glint
