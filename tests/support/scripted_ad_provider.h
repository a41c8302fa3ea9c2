#pragma once
// An ad provider double: it fills and shows nothing by itself. The test decides every outcome:
// it marks ads loaded and raises their events (from any thread) through the sinks the layer
// handed over, and reads how often each ad was loaded and shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ads.h"

namespace glint {
class World;
}

namespace glint::test {

class ScriptedAds {
public:
    struct Ad {
        ads::AdFormat format = ads::AdFormat::Interstitial;
        std::string adUnitId;
        std::shared_ptr<ads::AdEventSink> sink;
        bool loaded = false;
        int loads = 0;
        int shows = 0;
    };

    // Installs a provider backed by this script as the world's provider.
    void InstallIn(World& world);

    // Every ad made so far, in order of creation.
    std::vector<Ad>& all() { return *ads_; }
    // The latest ad made for `adUnitId`; fails the test if there is none.
    Ad& Latest(const std::string& adUnitId);

    // Raises an event of the ad on the calling thread.
    static void Raise(Ad& ad, ads::AdEventKind kind, int code = 0, std::string message = {});
    // The ad finished loading: it is loaded, and its "loaded" event is raised.
    static void Fill(Ad& ad);
    // Fills every ad made so far.
    void FillAll();

private:
    std::shared_ptr<std::vector<Ad>> ads_ = std::make_shared<std::vector<Ad>>();
};

}  // namespace glint::test
