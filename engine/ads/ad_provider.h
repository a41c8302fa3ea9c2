#pragma once
// The provider seam of the ad layer: who fills and shows the ads. The layer (ads.h) is the same on
// every platform; a phone build swaps the provider for an adapter of the phone's advertising SDK
// and changes nothing else. The local house-ad provider (house_ads.h) is the default.
//
// Contract of a provider:
// - Initialize, CreateAd and every ProviderAd call come on the main thread.
// - Events go to the ad's AdEventSink, from any thread the provider likes (real SDKs raise them
//   on their own threads), in the order they happen. The sink may be raised into after its ad
//   was destroyed; that event then reaches nobody.
// - While a full-screen ad covers the game, the game is in the background: a phone reports that
//   through the app's lifecycle; a provider that draws its ads in the game's own window freezes
//   game time and sound itself (World::SetInBackground, AudioBackend::SetPaused).
// - A provider does not raise into a sink after the provider itself was destroyed.
#include <memory>
#include <string>

namespace glint::ads {

class AdRequest;

enum class AdFormat { Interstitial, Rewarded };

// Error codes the layer and the providers report.
enum AdErrorCode {
    kErrorInternal = 0,
    kErrorInvalidRequest = 1,  // e.g. no ad-unit identifier
    kErrorNetwork = 2,
    kErrorNoFill = 3,
    kErrorNotReady = 4,        // shown before it loaded
    kErrorAlreadyShowing = 5,  // another full-screen ad is up
};

struct AdError {
    int code = kErrorInternal;
    std::string message;
};

// What a rewarded ad says the user earned. The game's placements decide their grants
// themselves and ignore it.
struct Reward {
    std::string type;
    double amount = 0.0;
};

enum class AdEventKind {
    Loaded,
    FailedToLoad,        // error
    Opening,             // the ad is about to cover the game
    FailedToShow,        // error (rewarded ads)
    UserEarnedReward,    // reward (rewarded ads)
    Closed,              // the ad no longer covers the game
    LeavingApplication,  // the user followed the ad out of the app (interstitials)
};

struct ProviderEvent {
    AdEventKind kind = AdEventKind::Loaded;
    AdError error;
    Reward reward;
};

// Where a provider reports what happens to one ad. Safe from any thread, at any time.
class AdEventSink {
public:
    virtual ~AdEventSink() = default;
    virtual void Raise(const ProviderEvent& event) = 0;
};

// One ad as the provider holds it; main thread only.
class ProviderAd {
public:
    virtual ~ProviderAd() = default;
    // Starts loading; Loaded or FailedToLoad follows. Another Load while one runs starts
    // another load, with its own outcome.
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad (Opening ... Closed, or FailedToShow). A shown ad is used up: it
    // is no longer loaded.
    virtual void Show() = 0;
};

class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<ProviderAd> CreateAd(AdFormat format, const std::string& adUnitId,
                                                 std::shared_ptr<AdEventSink> sink) = 0;
};

}  // namespace glint::ads
