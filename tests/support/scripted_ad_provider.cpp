/*
 * Keeps one shared list of ad records that two sides work on: the test through ScriptedAds, and
 * the ads layer through the provider and the ads it makes. CreateAd appends a record and returns
 * an object bound to it; loading and showing that object count the call in the record, and showing
 * also clears its loaded flag. Nothing else happens until the test raises an event, which goes
 * straight to the sink stored in the record.
 */
#include "support/scripted_ad_provider.h"

#include <stdexcept>

namespace glint::test {

namespace {

class ScriptedAd final : public ads::ProviderAd {
public:
    ScriptedAd(std::shared_ptr<std::vector<ScriptedAds::Ad>> all, size_t index)
        : all_(std::move(all)), index_(index) {}
    void Load(const ads::AdRequest&) override { ++ad().loads; }
    bool IsLoaded() const override { return (*all_)[index_].loaded; }
    void Show() override {
        ++ad().shows;
        ad().loaded = false;
    }

private:
    ScriptedAds::Ad& ad() { return (*all_)[index_]; }
    std::shared_ptr<std::vector<ScriptedAds::Ad>> all_;
    // An index, not a pointer: CreateAd grows the vector, which may move its records.
    size_t index_;
};

class ScriptedProvider final : public ads::AdProvider {
public:
    explicit ScriptedProvider(std::shared_ptr<std::vector<ScriptedAds::Ad>> all)
        : all_(std::move(all)) {}
    void Initialize(const std::string&) override {}
    std::unique_ptr<ads::ProviderAd> CreateAd(ads::AdFormat format, const std::string& adUnitId,
                                              std::shared_ptr<ads::AdEventSink> sink) override {
        all_->push_back({format, adUnitId, std::move(sink)});
        return std::make_unique<ScriptedAd>(all_, all_->size() - 1);
    }

private:
    std::shared_ptr<std::vector<ScriptedAds::Ad>> all_;
};

}  // namespace

void ScriptedAds::InstallIn(World& world) {
    // The provider shares the list, so the records stay readable after it is destroyed.
    ads::UseProvider(world, std::make_unique<ScriptedProvider>(ads_));
}

ScriptedAds::Ad& ScriptedAds::Latest(const std::string& adUnitId) {
    for (auto it = ads_->rbegin(); it != ads_->rend(); ++it)
        if (it->adUnitId == adUnitId) return *it;
    throw std::runtime_error("no ad was made for '" + adUnitId + "'");
}

void ScriptedAds::Raise(Ad& ad, ads::AdEventKind kind, int code, std::string message) {
    ads::ProviderEvent e;
    e.kind = kind;
    e.error = {code, std::move(message)};
    if (kind == ads::AdEventKind::UserEarnedReward) e.reward = {"coins", 1.0};
    ad.sink->Raise(e);
}

void ScriptedAds::Fill(Ad& ad) {
    // Set before the event, so a handler that asks IsLoaded already sees true.
    ad.loaded = true;
    Raise(ad, ads::AdEventKind::Loaded);
}

void ScriptedAds::FillAll() {
    for (Ad& ad : *ads_) Fill(ad);
}

}  // namespace glint::test
