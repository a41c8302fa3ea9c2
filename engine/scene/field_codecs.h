#pragma once
// How scene data (JSON) spells each kind of component field:
//   bool: true/false          int: a whole number       float: a number
//   text: "a string"          Vec2/Vec3/Vec4: [x, y(, z(, w))]; a Vec4 may also be "#rrggbb(aa)"
//   object reference: "Object Name" (or null)
//   component reference: "Object Name" (the first component of the field's type on it)
//   template reference: "Template Name" (assets/templates/Template Name.json)
//   list: [item, item, ...]
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/binding.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace glint {

// What a field reader may ask of the loader. Fail() throws, adding the file, object,
// component and field to the message.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual GameObject* FindObject(const std::string& name) = 0;
    virtual const ObjectTemplate* FindTemplate(const std::string& name) = 0;
    [[noreturn]] virtual void Fail(const std::string& what) = 0;
};

std::string JsonKindName(const nlohmann::json& j);
Vec4 ReadColor(const nlohmann::json& j, LoadContext& ctx);
// A number that fits a float (1e39 does not: it would be infinite).
float ReadFloat(const nlohmann::json& j, LoadContext& ctx);

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKindName(j));
        out = j.get<bool>();
    }
};
template <>
struct FieldCodec<int> {
    static void Read(const nlohmann::json& j, int& out, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected a whole number, got " + JsonKindName(j));
        // Past INT64_MAX the parser keeps the number unsigned: read that way it would wrap.
        if (j.is_number_unsigned()
                ? j.get<unsigned long long>() > INT32_MAX
                : (j.get<long long>() < INT32_MIN || j.get<long long>() > INT32_MAX))
            ctx.Fail("number out of range for a 32-bit integer");
        out = static_cast<int>(j.get<long long>());
    }
};
template <>
struct FieldCodec<float> {
    static void Read(const nlohmann::json& j, float& out, LoadContext& ctx) {
        out = ReadFloat(j, ctx);
    }
};
template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a text, got " + JsonKindName(j));
        out = j.get<std::string>();
    }
};

template <int N, class V>
void ReadVector(const nlohmann::json& j, V& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N)
        ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + JsonKindName(j));
    for (int i = 0; i < N; ++i) {
        out[i] = ReadFloat(j[i], ctx);
    }
}
template <>
struct FieldCodec<Vec2> {
    static void Read(const nlohmann::json& j, Vec2& out, LoadContext& ctx) {
        ReadVector<2>(j, out, ctx);
    }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const nlohmann::json& j, Vec3& out, LoadContext& ctx) {
        ReadVector<3>(j, out, ctx);
    }
};
template <>
struct FieldCodec<Vec4> {
    static void Read(const nlohmann::json& j, Vec4& out, LoadContext& ctx) {
        out = ReadColor(j, ctx);
    }
};

template <class C>
struct FieldCodec<Handle<C>> {
    static void Read(const nlohmann::json& j, Handle<C>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an object name, got " + JsonKindName(j));
        GameObject* o = ctx.FindObject(j.get<std::string>());
        if (!o) ctx.Fail("no object named '" + j.get<std::string>() + "'");
        if constexpr (std::is_same_v<C, GameObject>) {
            out = o;
        } else {
            C* c = o->GetComponent<C>();
            if (!c) ctx.Fail("object '" + o->name() + "' has no component of the field's type");
            out = c;
        }
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static void Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = TemplateRef();
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a template name, got " + JsonKindName(j));
        out = TemplateRef(ctx.FindTemplate(j.get<std::string>()));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list, got " + JsonKindName(j));
        out.clear();
        out.reserve(j.size());
        for (const auto& item : j) {
            T v{};
            FieldCodec<T>::Read(item, v, ctx);
            out.push_back(std::move(v));
        }
    }
};

}  // namespace glint
