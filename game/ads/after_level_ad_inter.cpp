/*
 * Exposes the shared interstitial under the bound operation ShowVideoAd and keeps the base
 * handlers, so its close has no effect here.
 */
#include "game/ads/after_level_ad_inter.h"

namespace glint {

void AfterLevelAdINTER::Bind(Binder<AfterLevelAdINTER>& b) {
    b.operation("ShowVideoAd", &AfterLevelAdINTER::ShowVideoAd);
}

void AfterLevelAdINTER::OnCreate() {
    ClaimInstance(this);
    ReadAdUnitId("AfterLevelAdINTER");
}

void AfterLevelAdINTER::ShowVideoAd() { ShowIfLoaded(); }

bool AfterLevelAdINTER::CanShowVideoAd() const { return CanShow(); }

}  // namespace glint
