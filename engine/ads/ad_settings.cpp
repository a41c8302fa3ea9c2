/*
 * Turns JSON text into an app identifier and a map of ad units, collecting faults as text instead
 * of stopping the game. ReadAdSettings loads the file whole and hands it to ParseAdSettings;
 * AdUnit then answers lookups from the result. An unreadable file gives the same kind of result as
 * a malformed one.
 */
#include "engine/ads/ad_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace glint::ads {

namespace {

bool NonEmptyText(const nlohmann::json& j) {
    // The type test comes first because get<std::string>() throws on a value that is not a string.
    return j.is_string() && !j.get<std::string>().empty();
}

}  // namespace

std::string AdSettings::AdUnit(std::string_view placement) const {
    auto it = adUnits.find(placement);
    return it == adUnits.end() ? std::string() : it->second;
}

AdSettings ParseAdSettings(const std::string& text, const std::string& file) {
    AdSettings s;
    auto problem = [&](const std::string& what) { s.problems.push_back(file + ": " + what); };
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        problem("not valid JSON");
        return s;
    }
    if (!root.is_object()) {
        problem("expected an object with \"appId\" and \"adUnits\"");
        return s;
    }
    for (auto& [key, value] : root.items()) {
        (void)value;
        if (key != "appId" && key != "adUnits") problem("unknown key \"" + key + "\"");
    }
    // A bad appId does not end the parse: {"appId": "", "adUnits": {"a": "x", "b": 3}} yields an
    // empty appId, the one unit a -> x, and two problems.
    if (root.contains("appId") && NonEmptyText(root["appId"]))
        s.appId = root["appId"].get<std::string>();
    else
        problem("\"appId\" must be a non-empty text");
    if (!root.contains("adUnits") || !root["adUnits"].is_object()) {
        problem("\"adUnits\" must be an object of placement name to ad-unit identifier");
        return s;
    }
    for (auto& [placement, id] : root["adUnits"].items()) {
        if (NonEmptyText(id))
            s.adUnits[placement] = id.get<std::string>();
        else
            problem("the ad-unit identifier of \"" + placement + "\" must be a non-empty text");
    }
    return s;
}

AdSettings ReadAdSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AdSettings s;
        s.problems.push_back(path + ": cannot be read");
        return s;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseAdSettings(text.str(), path);
}

}  // namespace glint::ads
