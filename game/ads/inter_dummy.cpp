#include "game/ads/inter_dummy.h"

namespace glint {

void INTERDummy::Bind(Binder<INTERDummy>& b) {
    b.operation("ShowVideoAd", &INTERDummy::ShowVideoAd);
}

void INTERDummy::OnCreate() { ClaimInstance(instance, this); }

void INTERDummy::ShowVideoAd() {}

bool INTERDummy::CanShowVideoAd() const { return false; }

}  // namespace glint
