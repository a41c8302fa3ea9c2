#include "game/ads/inter_add_time.h"

namespace glint {

void INTERAddTime::Bind(Binder<INTERAddTime>& b) {
    b.operation("ShowVideoAd", &INTERAddTime::ShowVideoAd);
}

void INTERAddTime::OnCreate() { ClaimInstance(instance, this); }

void INTERAddTime::ShowVideoAd() {}

bool INTERAddTime::CanShowVideoAd() const { return false; }

}  // namespace glint
