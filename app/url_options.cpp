#include "app/url_options.h"

#include <algorithm>
#include <array>
#include <optional>

namespace glint {
namespace {

// Options of the desktop binary that have no meaning in a page: the page has no files to
// read or write, its size is the browser window's, and it always draws.
constexpr std::array<std::string_view, 9> kDesktopOnly = {
    "headless",   "data-dir", "assets", "script",     "dump-state",
    "screenshot", "width",    "height", "fullscreen",
};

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
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

QueryArguments ArgumentsFromQuery(std::string_view query) {
    QueryArguments r;
    if (query.starts_with('?')) query.remove_prefix(1);
    while (!query.empty()) {
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view part = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        const auto name = Decode(part.substr(0, eq));
        const auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                        : Decode(part.substr(eq + 1));
        if (!name || !value) {
            r.error = "glint: the address holds a broken %-escape in \"" + std::string(part) + "\"";
            return r;
        }
        if (name->empty()) {
            r.error =
                "glint: the address holds a value without a name: \"" + std::string(part) + "\"";
            return r;
        }
        if (std::find(kDesktopOnly.begin(), kDesktopOnly.end(), *name) != kDesktopOnly.end()) {
            r.error = "glint: " + *name + " is an option of the desktop game, not of the page";
            return r;
        }
        r.arguments.push_back("--" + *name +
                              (eq == std::string_view::npos ? std::string() : "=" + *value));
    }
    return r;
}

}  // namespace glint
