/*
 * Turns script text into a list of actions ordered by time and feeds them to the world's
 * InputRouter as the clock reaches them. LoadScript reads a whole file and hands its text to
 * ParseScript, which throws at the first bad line, so a script is taken whole or not at all.
 * ScriptPlayer then walks the list with one cursor, next_, which only moves forward: each call of
 * Due goes on where the last one stopped. Widget names are looked up only at play time, so a
 * missing widget is a logged miss and not a parse error.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/options.h"
#include "engine/core/log.h"
#include "engine/input/input_router.h"
#include "engine/scene/world.h"

namespace glint {

namespace {

// Script pointers get their own ids, apart from fingers and keys.
constexpr int kScriptPointer = 500;

// A word of the script for a message, cut short when long.
std::string Shown(const std::string& word) {
    constexpr size_t kShown = 40;
    return word.size() > kShown ? word.substr(0, kShown) + "..." : word;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t Utf8Length(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 0x6, so two bytes. A
    // continuation byte such as 0x80 matches no case and gives 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
    // Checked before the loop reads on, so a sequence cut off by the end of the line never indexes
    // past it.
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) >> 6) != 0x2) return 0;
    return n;
}

// Why a line is not script text (a control byte or broken UTF-8: a binary file), or empty.
std::string NotText(const std::string& line) {
    for (size_t i = 0; i < line.size();) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        char what[96];
        // Tabs separate words, and a carriage return is what a CRLF line still holds after
        // getline, so both pass.
        if ((b < 0x20 && b != '\t' && b != '\r') || b == 0x7f) {
            std::snprintf(what, sizeof what, "control byte 0x%02x at column %zu", b, i + 1);
            return std::string("not text (") + what + "): a script is text, one action a line";
        }
        const size_t n = Utf8Length(line, i);
        if (n == 0) {
            std::snprintf(what, sizeof what, "byte 0x%02x at column %zu", b, i + 1);
            return std::string("not UTF-8 text (") + what +
                   "): a script is text, one action a line";
        }
        i += n;
    }
    return {};
}

}  // namespace

// The match is exact and case-sensitive: "w" is a key name, "W" is not.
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
    // Captures number by reference, so a message names the line being read when it is called.
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(file + ":" + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        // Runs before the comment is cut off, so a bad byte inside a comment fails the script too.
        if (std::string why = NotText(line); !why.empty()) fail(why);
        // A '#' ends the line wherever it stands, even inside a target: "3 click Item#2" clicks
        // "Item".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string timeText, action;
        if (!(words >> timeText)) continue;  // blank or comment
        ScriptAction a;
        // Kept in the action because the sort below may move it away from its place in the file.
        a.line = number;
        try {
            // stod stops quietly at the first character it can't use: "1.5x" gives 1.5 with used
            // at 3 of 4 characters, which the size check refuses.
            size_t used = 0;
            a.time = std::stod(timeText, &used);
            // nan and inf would never come due, and nan breaks the order of the others.
            if (used != timeText.size() || !std::isfinite(a.time) || a.time < 0 ||
                a.time > kMaxSeconds)
                throw std::invalid_argument("");
        } catch (const std::exception&) {
            fail("'" + Shown(timeText) + "' is not a time in seconds from 0 to " +
                 std::to_string(static_cast<long long>(kMaxSeconds)));
        }
        if (!(words >> a.action)) fail("missing action after the time");
        // The target is the rest of the line: object names may hold spaces.
        std::string rest;
        std::getline(words, rest);
        // When only blanks are left, the search gives npos and the erase empties the string. The
        // next line then gets npos + 1, which is 0, and erases nothing, so the empty target
        // reaches its own message.
        rest.erase(0, rest.find_first_not_of(" \t"));
        rest.erase(rest.find_last_not_of(" \t\r") + 1);
        a.target = rest;
        if (a.target.empty()) fail("missing target after '" + Shown(a.action) + "'");
        if (a.action == "key-down" || a.action == "key-up") {
            if (!IsKeyName(a.target)) fail("unknown key '" + Shown(a.target) + "'");
        } else if (a.action != "down" && a.action != "up" && a.action != "click") {
            fail("unknown action '" + Shown(a.action) + "' (down, up, click, key-down, key-up)");
        }
        out.push_back(a);
    }
    // Stable, so actions with equal times keep their file order: a "down" and an "up" both at 1 s
    // still press before they release.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.time < y.time; });
    return out;
}

std::vector<ScriptAction> LoadScript(const std::string& path) {
    std::error_code ec;
    // The error_code form does not throw. A path that doesn't exist gives false here and is
    // reported by the open check below.
    if (std::filesystem::is_directory(path, ec))
        throw std::runtime_error(path + ": is a folder, not a script file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot read the script");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path + ": cannot read the script");
    return ParseScript(ss.str(), path);
}

// The actions must already be in time order, as ParseScript returns them: Due stops at the first
// one that is not due, so an earlier one behind it would wait.
ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}

// Covers a run that ends before its script does, when Due never got to tell the count.
ScriptPlayer::~ScriptPlayer() { TellUntoldMisses(); }

void ScriptPlayer::TellUntoldMisses() {
    // With the reset at the end, this makes repeated calls harmless: Due calls it on each frame
    // after the script is over.
    if (untold_ == 0) return;
    LogWarning("script", std::to_string(untold_) + " more action" + (untold_ == 1 ? "" : "s") +
                             " found no shown widget (the last at line " +
                             std::to_string(lastMiss_) + ")");
    untold_ = 0;
}

void ScriptPlayer::Due(World& world, double now) {
    InputRouter& input = InputRouter::Of(world);
    // One call performs all that has come due, so a slow frame catches up in order. The small
    // slack lets an action at 0.5 run when summed frame times give 0.4999999999.
    while (next_ < actions_.size() && actions_[next_].time <= now + 1e-9) {
        // The cursor moves on before the action is tried, so a miss is not tried again on the next
        // frame.
        const ScriptAction& a = actions_[next_++];
        // Stays true for the key actions, so only the pointer actions can count as misses.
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
        // With 8 misses, the first 5 are logged one by one, the fifth saying that more are only
        // counted, and untold_ ends at 3.
        if (ok) continue;
        // A million bad lines must not print a million lines: the first few, then a count.
        if (++misses_ <= kShownMisses) {
            LogWarning("script",
                       "line " + std::to_string(a.line) + ": no shown widget '" + a.target +
                           "' to " + a.action +
                           (misses_ == kShownMisses ? " (more are counted, not shown)" : ""));
        } else {
            ++untold_;
            lastMiss_ = a.line;
        }
    }
    if (Finished()) TellUntoldMisses();
}

}  // namespace glint
