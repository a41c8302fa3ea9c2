#include "engine/scene/field_codecs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace glint {

using nlohmann::json;

std::string JsonKindName(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "a whole number";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "an unknown value";
    }
}

float ReadFloat(const json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + JsonKindName(j));
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        ctx.Fail("number " + j.dump() + " is too large");
    return static_cast<float>(d);
}

Vec4 ReadColor(const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const bool shape = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                           std::all_of(s.begin() + 1, s.end(),
                                       [](unsigned char c) { return std::isxdigit(c) != 0; });
        if (!shape) ctx.Fail("colour '" + s + "' is not #rrggbb or #rrggbbaa");
        auto hex = [&](size_t at) {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        Vec4 v{1.0f};
        for (size_t i = 0; i < j.size(); ++i) {
            const float c = ReadFloat(j[i], ctx);
            if (c < 0.0f || c > 1.0f) ctx.Fail("colour parts go from 0 to 1, not " + j[i].dump());
            v[static_cast<int>(i)] = c;
        }
        return v;
    }
    ctx.Fail("expected a colour (\"#rrggbb\" or [r, g, b(, a)]), got " + JsonKindName(j));
    return {};
}

}  // namespace glint
