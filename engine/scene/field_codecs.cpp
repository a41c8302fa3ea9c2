/*
 * Turns JSON values into typed component fields, checking kind and, for numbers, range before
 * converting. A value that does not fit goes to LoadContext::Fail, which throws, so code after a
 * check relies on it and there are no error returns. ReadFloat carries the number checks for
 * floats, vectors and colours alike, while ReadObjectReference and ReadListItems do the
 * type-independent part of the header's templates. Names are looked up through the context during
 * the read, so a referenced object must be findable by then.
 */
#include "engine/scene/field_codecs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace glint {

using nlohmann::json;

std::string JsonKindName(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        // The parser stores 5 as unsigned and -5 as signed; both get the same name.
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
    // Tested while still a double, since narrowing a value outside float's range is undefined
    // behaviour.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        ctx.Fail("number " + j.dump() + " is too large");
    return static_cast<float>(d);
}

Vec4 ReadColor(const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // The whole shape is settled first because std::stoi stops quietly at a bad digit: "1g"
        // would read as 1.
        const bool shape = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                           std::all_of(s.begin() + 1, s.end(),
                                       [](unsigned char c) { return std::isxdigit(c) != 0; });
        if (!shape) ctx.Fail("colour '" + s + "' is not #rrggbb or #rrggbbaa");
        auto hex = [&](size_t at) {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because no fourth
        // pair exists.
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Starting from ones leaves alpha opaque when the list has three parts.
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

GameObject* ReadObjectReference(const json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) ctx.Fail("expected an object name, got " + JsonKindName(j));
    GameObject* o = ctx.FindObject(j.get<std::string>());
    if (!o) ctx.Fail("no object named '" + j.get<std::string>() + "'");
    return o;
}

std::vector<const json*> ReadListItems(const json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list, got " + JsonKindName(j));
    // The pointers refer into j, so they hold only while j lives unchanged.
    std::vector<const json*> items;
    items.reserve(j.size());
    for (const auto& item : j) items.push_back(&item);
    return items;
}

void FieldCodec<bool>::Read(const json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKindName(j));
    out = j.get<bool>();
}

void FieldCodec<int>::Read(const json& j, int& out, LoadContext& ctx) {
    // True for signed and unsigned storage alike, but 5.0 is stored as a float and is refused.
    if (!j.is_number_integer()) ctx.Fail("expected a whole number, got " + JsonKindName(j));
    // Past INT64_MAX the parser keeps the number unsigned: read that way it would wrap.
    if (j.is_number_unsigned() ? j.get<unsigned long long>() > INT32_MAX
                               : (j.get<long long>() < INT32_MIN || j.get<long long>() > INT32_MAX))
        ctx.Fail("number out of range for a 32-bit integer");
    out = static_cast<int>(j.get<long long>());
}

void FieldCodec<float>::Read(const json& j, float& out, LoadContext& ctx) {
    out = ReadFloat(j, ctx);
}

void FieldCodec<std::string>::Read(const json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text, got " + JsonKindName(j));
    out = j.get<std::string>();
}

namespace {
template <int N, class V>
void ReadVector(const json& j, V& out, LoadContext& ctx) {
    // The size test also keeps j[i] below within the array.
    if (!j.is_array() || j.size() != N)
        ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + JsonKindName(j));
    // Parts are written as they are read: [1, 2, "x"] has already set the first two when it fails.
    for (int i = 0; i < N; ++i) {
        out[i] = ReadFloat(j[i], ctx);
    }
}
}  // namespace

void FieldCodec<Vec2>::Read(const json& j, Vec2& out, LoadContext& ctx) {
    ReadVector<2>(j, out, ctx);
}

void FieldCodec<Vec3>::Read(const json& j, Vec3& out, LoadContext& ctx) {
    ReadVector<3>(j, out, ctx);
}

// Every Vec4 field follows the colour rules, so [2, 0, 0, 1] fails and a missing fourth part
// becomes 1.
void FieldCodec<Vec4>::Read(const json& j, Vec4& out, LoadContext& ctx) { out = ReadColor(j, ctx); }

void FieldCodec<TemplateRef>::Read(const json& j, TemplateRef& out, LoadContext& ctx) {
    // Null overwrites whatever the field held with an empty reference.
    if (j.is_null()) {
        out = TemplateRef();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a template name, got " + JsonKindName(j));
    out = TemplateRef(ctx.FindTemplate(j.get<std::string>()));
}

}  // namespace glint
