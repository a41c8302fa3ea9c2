#include "engine/ads/house_ads.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/ads/ads.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/main_loop_queue.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/portrait_layout.h"
#include "engine/ui/widgets.h"

namespace glint::ads {

namespace {

// Load latencies in unscaled seconds: a quick fill, and the slow network of --ads slow.
constexpr float kFillMin = 0.2f, kFillMax = 0.8f;
constexpr float kSlowMin = 5.0f, kSlowMax = 8.0f;

std::vector<HouseAdCard>& Cards() {
    static std::vector<HouseAdCard> cards;
    return cards;
}

ProviderEvent Event(AdEventKind kind, int code = kErrorInternal, std::string message = {}) {
    ProviderEvent e;
    e.kind = kind;
    e.error = {code, std::move(message)};
    if (kind == AdEventKind::UserEarnedReward) e.reward = {"reward", 1.0};
    return e;
}

// The provider's own thread: it raises the events it is handed, in order, and the main loop
// waits until they are raised, so they join the main-loop queue at a fixed frame. Where no
// thread can be started (a browser build without threads) the events are raised at once.
class ProviderThread {
public:
    using Batch = std::vector<std::pair<std::shared_ptr<AdEventSink>, ProviderEvent>>;

    ProviderThread() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
        // (A browser build without threads raises them at once, as planned: no warning.)
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error& e) {
            LogWarning("ads", std::string("no provider thread (") + e.what() +
                                  "): ad events are raised on the main thread");
        }
#endif
    }
    ~ProviderThread() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void RaiseAll(Batch batch) {
        if (batch.empty()) return;
        if (!thread_.joinable()) return RaiseNow(batch);
        std::unique_lock lock(mutex_);
        batch_ = std::move(batch);
        pending_ = true;
        wake_.notify_all();
        done_.wait(lock, [this] { return !pending_; });
    }

private:
    static void RaiseNow(const Batch& batch) {
        for (auto& [sink, event] : batch) sink->Raise(event);
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || pending_; });
            if (pending_) {
                Batch batch = std::move(batch_);
                lock.unlock();
                RaiseNow(batch);
                lock.lock();
                pending_ = false;
                done_.notify_all();
            } else if (quit_) {
                return;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Batch batch_;
    bool pending_ = false;
    bool quit_ = false;
    std::thread thread_;
};

struct HouseAdState {
    bool loaded = false;
};

// What the provider and its ads share. Main thread only, except the thread itself.
class HouseCore : public std::enable_shared_from_this<HouseCore> {
public:
    HouseCore(World& world, HouseAdOptions options)
        : world(world), options(options), random(options.seed ^ 0x9e3779b97f4a7c15ull) {}

    World& world;
    const HouseAdOptions options;
    Random random;
    Handle<HouseAdOverlay> showing;

    void Emit(const std::shared_ptr<AdEventSink>& sink, ProviderEvent e) {
        thread_.RaiseAll({{sink, std::move(e)}});
    }

    // Raises `e` once `delay` unscaled seconds have passed, unless the ad is gone by then.
    void Schedule(float delay, std::shared_ptr<AdEventSink> sink, ProviderEvent e,
                  std::weak_ptr<HouseAdState> ad) {
        Due due{world.unscaledTime() + delay, nextSeq_++, std::move(sink), std::move(e),
                std::move(ad)};
        auto at = std::upper_bound(schedule_.begin(), schedule_.end(), due,
                                   [](const Due& a, const Due& b) { return a.at < b.at; });
        schedule_.insert(at, std::move(due));
        PostTick();
    }

    void Present(AdFormat format, std::shared_ptr<AdEventSink> sink);

private:
    struct Due {
        double at;
        uint64_t seq;
        std::shared_ptr<AdEventSink> sink;
        ProviderEvent event;
        std::weak_ptr<HouseAdState> ad;
    };

    // Time is the main loop's: a tick rides the main-loop queue once a frame while anything
    // is scheduled, and nothing runs when nothing is.
    void PostTick() {
        if (tickPosted_) return;
        tickPosted_ = true;
        world.queue().Post([weak = weak_from_this()] {
            if (auto core = weak.lock()) core->Tick();
        });
    }

    void Tick() {
        tickPosted_ = false;
        const double now = world.unscaledTime() + 1e-9;
        ProviderThread::Batch batch;
        size_t n = 0;
        for (; n < schedule_.size() && schedule_[n].at <= now; ++n) {
            Due& due = schedule_[n];
            std::shared_ptr<HouseAdState> ad = due.ad.lock();
            if (!ad) continue;  // the ad was destroyed while it loaded
            if (due.event.kind == AdEventKind::Loaded) ad->loaded = true;
            batch.emplace_back(std::move(due.sink), std::move(due.event));
        }
        schedule_.erase(schedule_.begin(), schedule_.begin() + static_cast<ptrdiff_t>(n));
        thread_.RaiseAll(std::move(batch));
        if (!schedule_.empty()) PostTick();
    }

    std::vector<Due> schedule_;  // by due time, then by order of scheduling
    uint64_t nextSeq_ = 0;
    bool tickPosted_ = false;
    ProviderThread thread_;
};

class HouseAd final : public ProviderAd {
public:
    HouseAd(std::shared_ptr<HouseCore> core, AdFormat format, std::shared_ptr<AdEventSink> sink)
        : core_(std::move(core)),
          format_(format),
          sink_(std::move(sink)),
          state_(std::make_shared<HouseAdState>()) {}

    void Load(const AdRequest&) override {
        HouseCore& c = *core_;
        switch (c.options.fill) {
            case HouseFill::Fill:
                c.Schedule(c.random.Range(kFillMin, kFillMax), sink_, Event(AdEventKind::Loaded),
                           state_);
                break;
            case HouseFill::Slow:
                c.Schedule(c.random.Range(kSlowMin, kSlowMax), sink_, Event(AdEventKind::Loaded),
                           state_);
                break;
            case HouseFill::NoFill:
                c.Schedule(c.random.Range(kFillMin, kFillMax), sink_,
                           Event(AdEventKind::FailedToLoad, kErrorNoFill, "no fill"), state_);
                break;
            case HouseFill::LoadError:
                c.Schedule(c.random.Range(kFillMin, kFillMax), sink_,
                           Event(AdEventKind::FailedToLoad, kErrorNetwork, "network error"),
                           state_);
                break;
        }
    }

    bool IsLoaded() const override { return state_->loaded; }

    void Show() override {
        HouseCore& c = *core_;
        const bool rewarded = format_ == AdFormat::Rewarded;
        auto refuse = [&](int code, const char* why) {
            // Interstitials have no failed-to-show event: the show just does not happen.
            if (rewarded)
                c.Emit(sink_, Event(AdEventKind::FailedToShow, code, why));
            else
                LogWarning("ads", std::string("house interstitial not shown: ") + why);
        };
        if (!state_->loaded) return refuse(kErrorNotReady, "the ad has not loaded");
        if (c.showing) return refuse(kErrorAlreadyShowing, "another ad is showing");
        if (rewarded && c.options.rewardedShowFails) {
            state_->loaded = false;
            return refuse(kErrorInternal, "the ad could not be shown");
        }
        state_->loaded = false;  // a shown ad is used up
        c.Present(format_, sink_);
        c.Emit(sink_, Event(AdEventKind::Opening));
    }

private:
    std::shared_ptr<HouseCore> core_;
    AdFormat format_;
    std::shared_ptr<AdEventSink> sink_;
    std::shared_ptr<HouseAdState> state_;
};

class HouseAdProvider final : public AdProvider {
public:
    HouseAdProvider(World& world, HouseAdOptions options)
        : core_(std::make_shared<HouseCore>(world, options)) {}

    void Initialize(const std::string& appId) override {
        if (initialised_) return;
        initialised_ = true;
        LogInfo("ads", "house ads for app '" + appId + "'");
    }
    std::unique_ptr<ProviderAd> CreateAd(AdFormat format, const std::string&,
                                         std::shared_ptr<AdEventSink> sink) override {
        return std::make_unique<HouseAd>(core_, format, std::move(sink));
    }

private:
    std::shared_ptr<HouseCore> core_;
    bool initialised_ = false;
};

// ---- The ad on screen ---------------------------------------------------------------------

// Each part is a top-level object of the overlay layer, kept across scene loads and laid out on
// the whole screen, in drawing order (later parts draw over earlier ones and take the pointer
// first). The layer keeps the ad above every scene object, also those of a scene loaded behind
// it, and while it is up keys reach only the ad.
GameObject* AddPart(World& world, const char* name, std::vector<Handle<GameObject>>& parts) {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<Overlay>();
    world.KeepAcrossLoads(o);
    parts.emplace_back(o);
    return o;
}

template <class W>
W* Centred(GameObject* o, Vec2 position, Vec2 size) {
    W* w = o->AddComponent<W>();
    w->position = position;
    w->size = size;
    return w;
}

// How much larger the ad is drawn on an upright screen, where the 1280 x 720 reference is
// squeezed into the short side: the card then spans most of the width.
constexpr float kUprightScale = 1.6f;

// Gives a centred part its upright placement: the same place on the card, drawn larger. Added
// once the part's widget is filled in, since the layout takes its numbers when it is created.
void Upright(GameObject* o) {
    const Widget* w = o->GetComponent<Widget>();
    if (!w) return;
    o->AddComponent<PortraitLayout>([w](PortraitLayout& p) {
        p.position = w->position * kUprightScale;
        p.size = w->size * kUprightScale;
        p.scale = kUprightScale;
    });
}

TextLabel* Label(GameObject* o, Vec2 position, Vec2 size, float fontSize, Vec4 colour,
                 std::string text) {
    TextLabel* t = Centred<TextLabel>(o, position, size);
    t->fontSize = fontSize;
    t->color = colour;
    t->text = std::move(text);
    return t;
}

}  // namespace

void HouseCore::Present(AdFormat format, std::shared_ptr<AdEventSink> sink) {
    static const HouseAdCard kPlainCard{
        "Advertisement", "", "", {0.12f, 0.16f, 0.3f, 1.0f}, {1.0f, 0.8f, 0.2f, 1.0f}};
    const std::vector<HouseAdCard>& cards = Cards();
    const HouseAdCard& card =
        cards.empty() ? kPlainCard
                      : cards[static_cast<size_t>(random.Range(0, static_cast<int>(cards.size())))];

    std::vector<Handle<GameObject>> parts;
    // The backdrop covers the whole screen and takes every pointer meant for the game.
    GameObject* backdrop = AddPart(world, kHouseAdBackdrop, parts);
    Panel* shade = backdrop->AddComponent<Panel>();
    shade->anchorMin = {0.0f, 0.0f};
    shade->anchorMax = {1.0f, 1.0f};
    shade->size = {0.0f, 0.0f};
    shade->color = {0.03f, 0.04f, 0.08f, 0.97f};
    HouseAdOverlay* overlay = backdrop->AddComponent<HouseAdOverlay>();

    GameObject* faceObject = AddPart(world, "HouseAdCard", parts);
    Panel* face = Centred<Panel>(faceObject, {0.0f, 0.0f}, {720.0f, 560.0f});
    face->color = card.background;
    face->cornerRadius = 32.0f;
    face->raycastTarget = false;
    Upright(faceObject);
    if (!card.picture.empty()) {
        GameObject* pictureObject = AddPart(world, "HouseAdPicture", parts);
        Image* picture = Centred<Image>(pictureObject, {0.0f, -95.0f}, {280.0f, 280.0f});
        picture->picture = card.picture;
        picture->raycastTarget = false;
        Upright(pictureObject);
    }
    GameObject* titleObject = AddPart(world, "HouseAdTitle", parts);
    Label(titleObject, {0.0f, 95.0f}, {680.0f, 64.0f}, 50.0f, Vec4(1.0f), card.title)->bold = true;
    Upright(titleObject);
    GameObject* lineObject = AddPart(world, "HouseAdLine", parts);
    Label(lineObject, {0.0f, 150.0f}, {680.0f, 40.0f}, 28.0f, {1.0f, 1.0f, 1.0f, 0.85f}, card.line);
    Upright(lineObject);
    GameObject* countdownObject = AddPart(world, kHouseAdCountdown, parts);
    TextLabel* countdown =
        Label(countdownObject, {0.0f, 218.0f}, {680.0f, 40.0f}, 28.0f, card.accent, "");
    Upright(countdownObject);

    // The close button is a touch target: sized by the screen's shorter side, either way up.
    GameObject* closeObject = AddPart(world, kHouseAdCloseButton, parts);
    closeObject->AddComponent<TouchSized>();
    Button* close = closeObject->AddComponent<Button>();
    close->anchorMin = close->anchorMax = {1.0f, 0.0f};
    close->pivot = {1.0f, 0.0f};
    close->position = {-28.0f, 28.0f};
    close->size = {200.0f, 96.0f};
    close->color = card.accent;
    close->cornerRadius = 24.0f;
    close->label = "Close";
    if (const ClassInfo* info = Registry().Find<HouseAdOverlay>())
        close->onClick.push_back({Handle<Component>(overlay), info->Operation("Close"), {}});
    else
        LogError("ads", "HouseAdOverlay is not registered: the close button does nothing");
    // Escape (a phone's back button) closes the ad once its close button is shown.
    closeObject->AddComponent<KeyShortcut>()->keys = {"escape"};
    closeObject->SetActive(false);  // appears after a few seconds

    overlay->format = format;
    overlay->adSeconds = std::max(options.adSeconds, 0.0f);
    overlay->closesByItself = options.closesByItself;
    overlay->parts = std::move(parts);
    overlay->closeButton = closeObject;
    overlay->countdown = countdown;
    overlay->report = [weak = weak_from_this(), sink](AdEventKind kind) {
        auto core = weak.lock();
        if (!core) return;
        if (kind == AdEventKind::Closed) core->showing.reset();
        core->Emit(sink, Event(kind));
    };
    showing = overlay;
    overlay->Freeze();
    LogInfo("ads", "house ad '" + card.title + "' shown");
}

// ---- HouseAdOverlay -----------------------------------------------------------------------

void HouseAdOverlay::Bind(Binder<HouseAdOverlay>& b) {
    b.operation("Close", &HouseAdOverlay::Close);
}

void HouseAdOverlay::Freeze() {
    AudioOutput(world()).SetPaused(true);
    world().SetInBackground(true);
}

void HouseAdOverlay::Unfreeze() {
    world().SetInBackground(false);
    AudioOutput(world()).SetPaused(false);
}

void HouseAdOverlay::ShowCountdown() {
    TextLabel* label = countdown.get();
    if (!label) return;
    const float left = adSeconds - elapsed_;
    const int seconds = left > 0.0f ? static_cast<int>(std::ceil(left)) : 0;
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    const bool rewarded = format == AdFormat::Rewarded;
    if (seconds > 0)
        label->SetText((rewarded ? "Reward in " : "Ad ends in ") + std::to_string(seconds));
    else
        label->SetText(rewarded ? "Reward earned" : "");
}

void HouseAdOverlay::OnFrame() {
    if (closed_) return;
    // The window may have come back from the background while the ad was up.
    if (!world().inBackground()) Freeze();
    elapsed_ += world().unscaledDeltaTime();
    ShowCountdown();
    if (GameObject* button = closeButton.get();
        button && !button->activeSelf() && elapsed_ >= std::min(kHouseAdCloseDelay, adSeconds))
        button->SetActive(true);
    if (elapsed_ < adSeconds) return;
    if (format == AdFormat::Rewarded && !earned_) {
        earned_ = true;
        if (report) report(AdEventKind::UserEarnedReward);
    }
    if (closesByItself) Close();
}

void HouseAdOverlay::Close() {
    if (closed_) return;
    closed_ = true;
    Unfreeze();
    for (auto& part : parts)
        if (GameObject* o = part.get()) world().Destroy(o);
    if (report) report(AdEventKind::Closed);
}

void HouseAdOverlay::OnEnd() {
    // Ended without closing (the world itself ends): nobody waits for a close that never comes.
    if (closed_) return;
    closed_ = true;
    if (report) report(AdEventKind::Closed);
}

// ---- Public ------------------------------------------------------------------------------

void RegisterHouseAdCard(HouseAdCard card) { Cards().push_back(std::move(card)); }

const std::vector<HouseAdCard>& HouseAdCards() { return Cards(); }

std::unique_ptr<AdProvider> MakeHouseAdProvider(World& world, HouseAdOptions options) {
    return std::make_unique<HouseAdProvider>(world, options);
}

}  // namespace glint::ads
