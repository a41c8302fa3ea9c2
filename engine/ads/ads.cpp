/*
 * Ties each ad object to the provider's ad behind it and brings the provider's events back to the
 * main loop. An event raised into ForwardingSink is queued, finds its ad through a weak AdLink,
 * and reaches that ad's Deliver, which logs it and raises the handlers. Loads refused here take
 * the same path. AdsSystem holds what the ads of one world share: the provider, the settings and
 * the missing-identifier flags. A provider of one's own has to be installed before Initialize and
 * before the first ad is created, since neither is repeated for a later one.
 */
#include "engine/ads/ads.h"

#include <set>

#include "engine/ads/ad_settings.h"
#include "engine/ads/house_ads.h"
#include "engine/core/log.h"
#include "engine/platform/main_loop_queue.h"
#include "engine/scene/world.h"

namespace glint::ads {

namespace detail {

// The main-thread end of one ad, as its forwarded events find it: `ad` is cleared when the ad
// is destroyed, so an event still in the queue then reaches nobody.
struct AdLink {
    AdBase* ad = nullptr;
    static void Deliver(AdBase& ad, const ProviderEvent& event) { ad.Deliver(event); }
};

}  // namespace detail

namespace {

// The ads of one world: its provider and its settings.
class AdsSystem final : public WorldSystem {
public:
    explicit AdsSystem(World& world) : world_(world) {}

    AdProvider& provider() {
        // Made on first use, so a world given a provider beforehand never builds the house one.
        if (!provider_) provider_ = MakeHouseAdProvider(world_);
        return *provider_;
    }
    void SetProvider(std::unique_ptr<AdProvider> p) { provider_ = std::move(p); }

    const AdSettings& settings() {
        if (!read_) {
            // Set before reading, so a file that fails is neither read nor logged again; its
            // partial settings stay in use.
            read_ = true;
            settings_ = ReadAdSettings(world_.assetsDir() + "/" + kAdSettingsFile);
            for (const std::string& p : settings_.problems) LogError("ads", p);
            if (!settings_.problems.empty())
                LogError("ads", "ads with missing identifiers will not load; the game goes on");
        }
        return settings_;
    }
    bool ReportMissingOnce(std::string_view placement) {
        // emplace reports true only when the name was not yet in the set: the first call for a
        // placement gives true, later ones false.
        return missingReported_.emplace(placement).second;
    }

    // Starts false, so an ad loaded before any Initialize call is still passed to the provider.
    bool appIdMissing = false;  // Initialize was called without an identifier

private:
    World& world_;
    std::unique_ptr<AdProvider> provider_;
    bool read_ = false;
    AdSettings settings_;
    std::set<std::string, std::less<>> missingReported_;
};

// Hands the provider's events, from whatever thread raises them, to the main loop.
class ForwardingSink final : public AdEventSink {
public:
    ForwardingSink(MainLoopQueue& queue, std::weak_ptr<detail::AdLink> link)
        : queue_(queue), link_(std::move(link)) {}
    void Raise(const ProviderEvent& event) override {
        // Captures copies of the link and the event, not the sink, which may be gone when the
        // queue runs this. The weak link does not keep a destroyed ad's link alive, and the ad
        // pointer is looked at only on the main loop.
        queue_.Post([link = link_, event] {
            if (auto l = link.lock(); l && l->ad) detail::AdLink::Deliver(*l->ad, event);
        });
    }

private:
    MainLoopQueue& queue_;
    std::weak_ptr<detail::AdLink> link_;
};

const char* KindName(AdEventKind k) {
    switch (k) {
        case AdEventKind::Loaded:
            return "loaded";
        case AdEventKind::FailedToLoad:
            return "failed to load";
        case AdEventKind::Opening:
            return "opening";
        case AdEventKind::FailedToShow:
            return "failed to show";
        case AdEventKind::UserEarnedReward:
            return "earned a reward";
        case AdEventKind::Closed:
            return "closed";
        case AdEventKind::LeavingApplication:
            return "leaving the app";
    }
    return "?";
}

}  // namespace

// ---- AdBase -------------------------------------------------------------------------------

AdBase::AdBase(World& world, AdFormat format, std::string adUnitId)
    : link_(std::make_shared<detail::AdLink>()), world_(world), adUnitId_(std::move(adUnitId)) {
    // The link must point at this ad and the sink must exist before CreateAd, which receives the
    // sink. The constructor's parameter has been moved from by now, so only the member adUnitId_
    // holds the identifier.
    link_->ad = this;
    sink_ = std::make_shared<ForwardingSink>(world.queue(), link_);
    ad_ = world.System<AdsSystem>().provider().CreateAd(format, adUnitId_, sink_);
}

// Dropping the link is not enough: an Alive held by a delivery in progress can keep it past the
// ad's end, and must then read null.
AdBase::~AdBase() { link_->ad = nullptr; }

bool AdBase::IsLoaded() const { return ad_ && ad_->IsLoaded(); }

void AdBase::Load(const AdRequest& request) {
    // Requests that cannot succeed fail here, the same way for every provider, and like every
    // event the failure arrives at the next frame, never inside LoadAd.
    const bool appIdMissing = world_.System<AdsSystem>().appIdMissing;
    // A missing app identifier takes precedence in the message, even when the ad unit is empty
    // too.
    if (appIdMissing || adUnitId_.empty() || !ad_) {
        ProviderEvent e;
        e.kind = AdEventKind::FailedToLoad;
        e.error = {kErrorInvalidRequest, appIdMissing        ? "no advertising app identifier"
                                         : adUnitId_.empty() ? "no ad-unit identifier"
                                                             : "the provider made no ad"};
        sink_->Raise(e);
        return;
    }
    ad_->Load(request);
}

void AdBase::ShowAd() {
    // Without a provider ad this does nothing, and no FailedToShow event follows.
    if (ad_) ad_->Show();
}

detail::Alive AdBase::Delivering(const char* format, const ProviderEvent& e) const {
    std::string line = std::string(format) + " '" + adUnitId_ + "' " + KindName(e.kind);
    if (e.kind == AdEventKind::FailedToLoad || e.kind == AdEventKind::FailedToShow)
        line += ": " + e.error.message;
    LogInfo("ads", line);
    // The token shares ownership of the link, so a handler may destroy the ad and the code raising
    // the event can still ask whether it lives.
    return {link_};
}

// Reads the link alone, never the ad, so it can be called after the ad is destroyed.
bool detail::Alive::operator()() const { return link->ad != nullptr; }

// ---- The two kinds of ad ------------------------------------------------------------------

InterstitialAd::InterstitialAd(World& world, std::string adUnitId)
    : FullScreenAd(world, AdFormat::Interstitial, std::move(adUnitId)) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::Deliver(const ProviderEvent& e) {
    const detail::Alive alive = Delivering("interstitial", e);
    // A kind that RaiseShared declines and that is not LeavingApplication ends with its log line.
    if (!RaiseShared(e, alive) && e.kind == AdEventKind::LeavingApplication)
        OnAdLeavingApplication.Raise(*this, {}, alive);
}

RewardedAd::RewardedAd(World& world, std::string adUnitId)
    : FullScreenAd(world, AdFormat::Rewarded, std::move(adUnitId)) {}

RewardedAd::~RewardedAd() = default;

void RewardedAd::Deliver(const ProviderEvent& e) {
    const detail::Alive alive = Delivering("rewarded", e);
    if (RaiseShared(e, alive)) return;
    if (e.kind == AdEventKind::FailedToShow) OnAdFailedToShow.Raise(*this, {e.error}, alive);
    // If the handler above destroyed the ad, this test is still valid: it reads only the event,
    // which the queued call owns.
    if (e.kind == AdEventKind::UserEarnedReward) OnUserEarnedReward.Raise(*this, e.reward, alive);
}

// ---- World-wide calls ---------------------------------------------------------------------

void Initialize(World& world, const std::string& appId) {
    AdsSystem& ads = world.System<AdsSystem>();
    // Assigned on each call, so a later Initialize with an identifier lifts the refusal; ads read
    // the flag at Load, including those created earlier.
    ads.appIdMissing = appId.empty();
    if (ads.appIdMissing) {
        LogWarning("ads", "initialised without an advertising app identifier: ads will not load");
        return;
    }
    ads.provider().Initialize(appId);
}

void UseProvider(World& world, std::unique_ptr<AdProvider> provider) {
    world.System<AdsSystem>().SetProvider(std::move(provider));
}

const AdSettings& Settings(World& world) { return world.System<AdsSystem>().settings(); }

std::string AdUnitFor(World& world, std::string_view placement) {
    AdsSystem& ads = world.System<AdsSystem>();
    std::string id = ads.settings().AdUnit(placement);
    // The name is recorded only when the identifier is empty, so asking twice for an absent
    // placement logs one error and returns "" both times.
    if (id.empty() && ads.ReportMissingOnce(placement))
        LogError("ads", std::string(kAdSettingsFile) + " has no ad-unit identifier for \"" +
                            std::string(placement) + "\": its ads will not load");
    return id;
}

}  // namespace glint::ads
