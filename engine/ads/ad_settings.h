#pragma once
// The ad settings: the advertising app identifier and one ad-unit identifier per placement, read
// from one file in the assets folder (assets/ads.json; the format is in assets/README.md). They
// are never written into code. A missing or malformed file is reported once and leaves the
// identifiers empty: every ad then fails to load, and the game plays on without ads.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glint {
class World;
}

namespace glint::ads {

inline constexpr const char* kAdSettingsFile = "ads.json";

struct AdSettings {
    std::string appId;
    std::map<std::string, std::string, std::less<>> adUnits;  // placement name -> identifier
    // What was wrong with the file, one line each; empty when it read cleanly.
    std::vector<std::string> problems;

    // The identifier of `placement`, or "" when the settings have none.
    std::string AdUnit(std::string_view placement) const;
};

// Never throws: what cannot be used is left out and listed in `problems`.
AdSettings ParseAdSettings(const std::string& text, const std::string& file);
AdSettings ReadAdSettings(const std::string& path);

// The world's settings, read from its assets folder the first time they are asked for; their
// problems are logged then.
const AdSettings& Settings(World& world);
// The ad-unit identifier of `placement` in the world's settings; a missing one is logged once.
std::string AdUnitFor(World& world, std::string_view placement);

}  // namespace glint::ads
