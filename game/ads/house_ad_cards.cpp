/*
 * Registers three fixed house-ad cards, each with a title, a line of text, an image name and two
 * colours.
 */
#include "game/ads/house_ad_cards.h"

#include "engine/ads/house_ads.h"

namespace glint {

namespace {

// Splits a 0xRRGGBB value into channels from 0 to 1 with full alpha: 0x3b2a7a gives 59, 42 and
// 122, so about 0.23, 0.16 and 0.48.
Vec4 Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
            static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
            1.0f};
}

}  // namespace

void RegisterHouseAdCards() {
    // A function-local static is initialised once, so later calls skip the lambda and add no
    // duplicate cards.
    static const bool done = [] {
        ads::RegisterHouseAdCard({"Glint Arena", "Race three rivals to the diamonds!", "ad_gems",
                                  Hex(0x3b2a7a), Hex(0xffd23f)});
        ads::RegisterHouseAdCard({"100 Classic Levels", "Every diamond before the clock runs out.",
                                  "star", Hex(0x14506e), Hex(0x7ee081)});
        ads::RegisterHouseAdCard({"New Skins", "Level up to unlock every character.", "rank1",
                                  Hex(0x6e1f3a), Hex(0x44d7f5)});
        return true;
    }();
    (void)done;
}

}  // namespace glint
