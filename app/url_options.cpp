/*
 * Turns a page's query string into command-line arguments and writes the texts that go with it.
 * ArgumentsFromQuery cuts the query at each '&', decodes name and value, and sorts each name into
 * one of five cases: refused, help, the page's pixel ratio, ignored, or passed on as an argument.
 * The first error ends the reading and leaves the result half filled, so callers must look at
 * error before anything else. PageHelp uses the same option list and the same desktop filter,
 * which keeps the help in step with what is accepted.
 */
#include "app/url_options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/options.h"

namespace glint {
namespace {

// Options of the desktop binary that have no meaning in a page: the page has no files to
// read or write, its size is the browser window's, and it always draws.
constexpr std::array<std::string_view, 10> kDesktopOnly = {
    "headless",   "data-dir", "assets", "script",     "dump-state",
    "screenshot", "width",    "height", "fullscreen", "store-trace",
};

// Compares exactly, so the name must already be in lower case.
bool DesktopOnly(std::string_view name) {
    return std::find(kDesktopOnly.begin(), kDesktopOnly.end(), name) != kDesktopOnly.end();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte. Nothing for a broken %-escape.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: "%4" at the end is broken, while "%41" gives 4
            // * 16 + 1 = 65, an 'A'.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Steps over the two digits, so decoded output is not decoded again: "%2525" becomes
            // "%25".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Changes ASCII letters only and doesn't depend on the locale; the bytes of UTF-8 names pass
// unchanged.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Text from the address for a message: cut short when long.
std::string Shown(std::string_view text) {
    constexpr size_t kShown = 40;
    return text.size() > kShown ? std::string(text.substr(0, kShown)) + "..." : std::string(text);
}

constexpr std::string_view kPixelRatioName = "pixel-ratio";

// %g drops trailing zeros, so limits read as "0.25" and "8" in messages.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A plain decimal number in range: no sign, exponent or hex, as a person writes one.
bool ReadPixelRatio(const std::string& text, double* out) {
    // strtod alone would also take "-1", "1e3", "0x2" and "nan"; allowing only digits and dots
    // keeps them out.
    if (text.empty() || text.size() > 16 ||
        text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // "1.2.3" passes the character check, but strtod stops after "1.2", so the end pointer gives
    // it away. On failure the caller's value is left untouched.
    if (end != text.c_str() + text.size() || !(v >= kMinPixelRatio && v <= kMaxPixelRatio))
        return false;
    *out = v;
    return true;
}

}  // namespace

QueryArguments ArgumentsFromQuery(std::string_view query) {
    QueryArguments r;
    std::vector<std::string> known;
    for (const OptionInfo& o : ListOptions()) known.push_back(o.name);
    if (query.starts_with('?')) query.remove_prefix(1);
    while (!query.empty()) {
        // The last part has no '&' after it: find gives npos, and min turns that into the rest of
        // the query.
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view part = query.substr(0, end);
        // Skips the '&' as well, but never more than is left: for "a&b" it removes 2, then 1, and
        // the loop ends.
        query.remove_prefix(std::min(end + 1, query.size()));
        if (part.empty()) continue;
        // Only the first '=' splits, so "scene=a=b" has the value "a=b". Splitting comes before
        // decoding, so an escaped %26 or %3D stays part of its value.
        const size_t eq = part.find('=');
        const auto decoded = Decode(part.substr(0, eq));
        // A name without '=' gets an empty value here, so that an empty optional can only mean a
        // broken escape.
        const auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                        : Decode(part.substr(eq + 1));
        if (!decoded || !value) {
            r.error = "glint: the address holds a broken %-escape in \"" + Shown(part) + "\"";
            return r;
        }
        if (decoded->empty()) {
            r.error = "glint: the address holds a value without a name: \"" + Shown(part) + "\"";
            return r;
        }
        const std::string name = Lower(*decoded);
        // Must come before the lookup in known, because ListOptions also names desktop options and
        // they would be passed on.
        if (DesktopOnly(name)) {
            r.error = "glint: " + name + " is an option of the desktop game, not of the page";
            return r;
        }
        // A value is not looked at, so "help=0" asks for help too. Reading goes on, and a later
        // error is still reported.
        if (name == "help") {
            r.help = true;
            continue;
        }
        // Handled here and not passed on. A repeated name overwrites the earlier ratio, and the
        // bare name, having an empty value, is an error.
        if (name == kPixelRatioName) {
            if (!ReadPixelRatio(*value, &r.pixelRatio)) {
                r.error = "glint: pixel-ratio expects a number from " + Number(kMinPixelRatio) +
                          " to " + Number(kMaxPixelRatio) + ", not \"" + Shown(*value) + "\"";
                return r;
            }
            continue;
        }
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            // Keeps the spelling from the address, not the lower-case form used for matching.
            r.ignored.push_back(*decoded);
            continue;
        }
        // "seed" becomes "--seed" but "seed=" becomes "--seed=". A value with spaces stays within
        // one argument, so it needs no quoting.
        r.arguments.push_back("--" + name +
                              (eq == std::string_view::npos ? std::string() : "=" + *value));
    }
    return r;
}

std::string IgnoredNamesWarning(const std::vector<std::string>& ignored) {
    if (ignored.empty()) return {};
    constexpr size_t kListed = 6;
    std::string text = "glint: ignoring what the address holds that is no option of the game: ";
    for (size_t i = 0; i < ignored.size() && i < kListed; ++i)
        text += (i ? ", " : "") + Shown(ignored[i]);
    // With 8 ignored names, six are listed and the text ends in " and 2 more".
    if (ignored.size() > kListed)
        text += " and " + std::to_string(ignored.size() - kListed) + " more";
    return text;
}

std::string PageHelp() {
    std::string text =
        "Glint: collect the diamonds before the clock runs out.\n"
        "Options go in the page's address, e.g. ?scene=Level%201&seed=7 (a flag alone or as "
        "name=1):\n";
    for (const OptionInfo& o : ListOptions()) {
        if (DesktopOnly(o.name)) continue;
        text += "  " + o.name + (o.flag ? std::string() : "=" + o.value) + "\n      " +
                o.description + "\n";
    }
    // Added by hand because this option belongs to the page and does not come from ListOptions.
    text += "  " + std::string(kPixelRatioName) + "=R\n      The most screen pixels drawn per " +
            "point of the page, " + Number(kMinPixelRatio) + " to " + Number(kMaxPixelRatio) +
            " (default " + Number(kDefaultPixelRatio) + "; less when the screen has fewer)\n";
    return text;
}

}  // namespace glint
