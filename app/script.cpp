#include "app/script.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/input/input_router.h"
#include "engine/scene/world.h"

namespace glint {

namespace {
// Script pointers get their own ids, apart from fingers and keys.
constexpr int kScriptPointer = 500;
}  // namespace

bool IsKeyName(const std::string& name) {
    static const std::set<std::string> keys = {"w",    "a",     "s",      "d",     "up",   "down",
                                               "left", "right", "escape", "space", "enter"};
    return keys.count(name) > 0;
}

std::vector<ScriptAction> ParseScript(const std::string& text, const std::string& file) {
    std::vector<ScriptAction> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(file + ":" + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string timeText, action;
        if (!(words >> timeText)) continue;  // blank or comment
        ScriptAction a;
        a.line = number;
        try {
            size_t used = 0;
            a.time = std::stod(timeText, &used);
            if (used != timeText.size() || a.time < 0) throw std::invalid_argument("");
        } catch (const std::exception&) {
            fail("'" + timeText + "' is not a time in seconds");
        }
        if (!(words >> a.action)) fail("missing action after the time");
        // The target is the rest of the line: object names may hold spaces.
        std::string rest;
        std::getline(words, rest);
        rest.erase(0, rest.find_first_not_of(" \t"));
        rest.erase(rest.find_last_not_of(" \t\r") + 1);
        a.target = rest;
        if (a.target.empty()) fail("missing target after '" + a.action + "'");
        if (a.action == "key-down" || a.action == "key-up") {
            if (!IsKeyName(a.target)) fail("unknown key '" + a.target + "'");
        } else if (a.action != "down" && a.action != "up" && a.action != "click") {
            fail("unknown action '" + a.action + "' (down, up, click, key-down, key-up)");
        }
        out.push_back(a);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.time < y.time; });
    return out;
}

std::vector<ScriptAction> LoadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot read the script");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseScript(ss.str(), path);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}

void ScriptPlayer::Due(World& world, double now) {
    InputRouter& input = world.input();
    while (next_ < actions_.size() && actions_[next_].time <= now + 1e-9) {
        const ScriptAction& a = actions_[next_++];
        bool ok = true;
        if (a.action == "key-down") {
            input.KeyDown(a.target);
        } else if (a.action == "key-up") {
            input.KeyUp(a.target);
        } else if (a.action == "down") {
            ok = input.PointerDownOn(a.target, kScriptPointer);
        } else if (a.action == "up") {
            ok = input.PointerUpOn(a.target, kScriptPointer);
        } else if (a.action == "click") {
            ok = input.ClickOn(a.target);
        }
        if (!ok)
            LogWarning("script", "line " + std::to_string(a.line) + ": no shown widget '" +
                                     a.target + "' to " + a.action);
    }
}

}  // namespace glint
