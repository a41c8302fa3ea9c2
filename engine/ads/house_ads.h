#pragma once
// The house-ad provider, the default behind the ad layer: it fills ads from the game's own ad
// cards after a load latency and shows them full-screen in the game's window, drawn with the
// engine's widgets (so the normal renderer draws them and a script can press their close
// button). It needs no network. Its events come from a thread of its own, as a phone SDK's do;
// the game's main loop still decides when time passes, so a run with the same seed and the same
// input gets the same ads at the same frames.
//
// A shown house ad:
//  - freezes the game behind it (game time and sound) until it closes;
//  - runs a countdown of `adSeconds` of unscaled time (label "AdCountdown");
//  - shows its close button, the object "AdCloseButton", after min(3 s, adSeconds);
//  - rewarded: raises "earned" when the countdown ends; closed before that, it earns nothing;
//  - with `closesByItself` (headless runs) closes by itself when the countdown ends.
// Its objects are kept across scene loads: a scene that loads behind it (the home button asks
// for an ad and then loads the menu) stays frozen until the ad closes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ad_provider.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace glint {

class World;
class GameObject;
class TextLabel;

namespace ads {

// One ad the house provider can show: the game's own content, registered at start.
struct HouseAdCard {
    std::string title;
    std::string line;     // a line under the title
    std::string picture;  // a picture of the picture library ("" for none)
    Vec4 background{0.12f, 0.16f, 0.3f, 1.0f};
    Vec4 accent{1.0f, 0.8f, 0.2f, 1.0f};  // countdown and close button
};

void RegisterHouseAdCard(HouseAdCard card);
const std::vector<HouseAdCard>& HouseAdCards();

// How loads turn out: every load fills; nothing ever fills ("no fill"); every load fails with
// a network error; loads fill but take several seconds.
enum class HouseFill { Fill, NoFill, LoadError, Slow };

struct HouseAdOptions {
    HouseFill fill = HouseFill::Fill;
    bool rewardedShowFails = false;  // a rewarded ad that has loaded fails to show
    float adSeconds = 5.0f;          // how long an ad plays (unscaled seconds)
    bool closesByItself = true;      // false in a window: the player closes it
    uint64_t seed = 1;               // latencies and the choice of card
};

inline constexpr float kHouseAdCloseDelay = 3.0f;  // seconds until the close button appears
inline constexpr const char* kHouseAdCloseButton = "AdCloseButton";
inline constexpr const char* kHouseAdCountdown = "AdCountdown";
inline constexpr const char* kHouseAdBackdrop = "HouseAd";

std::unique_ptr<AdProvider> MakeHouseAdProvider(World& world, HouseAdOptions options = {});

// The shown ad on screen: its countdown, its close button and its end. Made by the provider on
// the ad's full-screen backdrop.
class HouseAdOverlay : public Component {
public:
    static void Bind(Binder<HouseAdOverlay>& b);

    void OnFrame() override;
    void OnEnd() override;
    // Closes the ad (the close button's binding): the game resumes and "closed" is raised.
    void Close();

    // Set by the provider when it shows the ad.
    AdFormat format = AdFormat::Interstitial;
    float adSeconds = 5.0f;
    bool closesByItself = true;
    std::function<void(AdEventKind)> report;  // raises "earned" and "closed"
    std::vector<Handle<GameObject>> parts;    // every object of the ad, this one first
    Handle<GameObject> closeButton;
    Handle<TextLabel> countdown;

    // Freezes the game behind the ad.
    void Freeze();

private:
    void Unfreeze();
    void ShowCountdown();
    float elapsed_ = 0.0f;
    int shownSeconds_ = -1;
    bool earned_ = false;
    bool closed_ = false;
};

}  // namespace ads
}  // namespace glint
