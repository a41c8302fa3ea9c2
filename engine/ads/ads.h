#pragma once
// The ad layer the game talks to, shaped like a phone's advertising SDK: initialise with the
// app's advertising identifier, make an interstitial or a rewarded ad for an ad-unit identifier,
// subscribe to its events, load it with a plain request, ask whether it has loaded, show it.
//
// Who fills the ads is a provider behind a seam (ad_provider.h): the local house-ad provider
// unless UseProvider installed another. Providers raise events on threads of their own; this
// layer forwards every event through the world's main-loop queue, so every handler runs on the
// main thread at the start of a frame (World::Step drains the queue), in the order the provider
// raised them. An ad destroyed before one of its events is delivered (its placement ended with
// its scene) hears nothing more: no handler of a destroyed component ever runs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_provider.h"

namespace glint {
class World;
}

namespace glint::ads {

// A plain ad request: no targeting, keywords or extras.
class AdRequest {
public:
    class Builder {
    public:
        AdRequest Build() const { return AdRequest(); }
    };
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    AdError error;
};
struct AdErrorEventArgs {
    AdError error;
};

namespace detail {
struct AdLink;
// Whether the ad behind a link still exists (a handler may have destroyed it).
struct Alive {
    std::shared_ptr<AdLink> link;
    bool operator()() const;
};
}  // namespace detail

template <class Self>
class FullScreenAd;

// One event of an ad: handlers are called with the ad that raised it and the event's
// arguments, in the order they subscribed.
template <class Sender, class Args>
class AdEvent {
public:
    using Handler = std::function<void(const Sender& sender, const Args& args)>;
    void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
    size_t handlerCount() const { return handlers_.size(); }

private:
    friend Sender;
    friend class FullScreenAd<Sender>;
    // Stops early when a handler destroyed the sender.
    void Raise(const Sender& sender, const Args& args, const detail::Alive& alive) {
        for (size_t i = 0; alive() && i < handlers_.size(); ++i) {
            const Handler handler = handlers_[i];  // a copy: it may destroy this event's ad
            handler(sender, args);
        }
    }
    std::vector<Handler> handlers_;
};

// What interstitial and rewarded ads share: the provider's ad and the forwarding of its events.
class AdBase {
public:
    AdBase(const AdBase&) = delete;
    AdBase& operator=(const AdBase&) = delete;
    const std::string& adUnitId() const { return adUnitId_; }
    bool IsLoaded() const;

protected:
    AdBase(World& world, AdFormat format, std::string adUnitId);
    virtual ~AdBase();
    void Load(const AdRequest& request);
    void ShowAd();
    // Delivers one event to the handlers, on the main thread.
    virtual void Deliver(const ProviderEvent& event) = 0;
    // Logs the event and returns the check that stops its handlers if one destroys this ad.
    detail::Alive Delivering(const char* format, const ProviderEvent& event) const;

private:
    friend struct detail::AdLink;
    std::shared_ptr<detail::AdLink> link_;  // shared with queued events
    World& world_;
    std::string adUnitId_;
    std::shared_ptr<AdEventSink> sink_;
    std::unique_ptr<ProviderAd> ad_;
};

// The events and calls both kinds of ad have.
template <class Self>
class FullScreenAd : public AdBase {
public:
    AdEvent<Self, AdEventArgs> OnAdLoaded;
    AdEvent<Self, AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdEvent<Self, AdEventArgs> OnAdOpening;
    AdEvent<Self, AdEventArgs> OnAdClosed;

    void LoadAd(const AdRequest& request) { Load(request); }
    void Show() { ShowAd(); }

protected:
    FullScreenAd(World& world, AdFormat format, std::string adUnitId)
        : AdBase(world, format, std::move(adUnitId)) {}
    // Raises the event if it is one of these four; false for the others.
    bool RaiseShared(const ProviderEvent& e, const detail::Alive& alive) {
        const Self& self = static_cast<const Self&>(*this);
        switch (e.kind) {
            case AdEventKind::Loaded:
                OnAdLoaded.Raise(self, {}, alive);
                return true;
            case AdEventKind::FailedToLoad:
                OnAdFailedToLoad.Raise(self, {e.error}, alive);
                return true;
            case AdEventKind::Opening:
                OnAdOpening.Raise(self, {}, alive);
                return true;
            case AdEventKind::Closed:
                OnAdClosed.Raise(self, {}, alive);
                return true;
            default:
                return false;
        }
    }
};

// A full-screen ad shown at a natural pause; it grants nothing itself.
class InterstitialAd final : public FullScreenAd<InterstitialAd> {
public:
    InterstitialAd(World& world, std::string adUnitId);
    ~InterstitialAd() override;

    AdEvent<InterstitialAd, AdEventArgs> OnAdLeavingApplication;

private:
    void Deliver(const ProviderEvent& event) override;
};

// A full-screen ad the user watches for a reward: "earned" and "closed" are separate events,
// in whichever order the provider raises them.
class RewardedAd final : public FullScreenAd<RewardedAd> {
public:
    RewardedAd(World& world, std::string adUnitId);
    ~RewardedAd() override;

    AdEvent<RewardedAd, AdErrorEventArgs> OnAdFailedToShow;
    AdEvent<RewardedAd, Reward> OnUserEarnedReward;

private:
    void Deliver(const ProviderEvent& event) override;
};

// Initialises the provider with the advertising app identifier; calling it again is harmless.
void Initialize(World& world, const std::string& appId);

// Installs the provider of this world's ads, before the first ad is made (the app picks it from
// the command line; tests install doubles). Without one, the house-ad provider with its
// defaults fills every ad.
void UseProvider(World& world, std::unique_ptr<AdProvider> provider);

}  // namespace glint::ads
