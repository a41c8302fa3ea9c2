#include "game/ads/after_level_ad_inter.h"

namespace glint {

void AfterLevelAdINTER::Bind(Binder<AfterLevelAdINTER>& b) {
    b.operation("ShowVideoAd", &AfterLevelAdINTER::ShowVideoAd);
}

void AfterLevelAdINTER::OnCreate() { ClaimInstance(instance, this); }

void AfterLevelAdINTER::ShowVideoAd() {}

bool AfterLevelAdINTER::CanShowVideoAd() const { return false; }

}  // namespace glint
