#pragma once
// How scene data (JSON) spells each kind of component field:
//   bool: true/false          int: a whole number       float: a number
//   text: "a string"          Vec2/Vec3/Vec4: [x, y(, z(, w))]; a Vec4 may also be "#rrggbb(aa)"
//   object reference: "Object Name" (or null)
//   component reference: "Object Name" (the first component of the field's type on it)
//   template reference: "Template Name" (assets/templates/Template Name.json)
//   list: [item, item, ...]
#include <nlohmann/json_fwd.hpp>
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
// The object a reference names; nullptr for null. Fails on anything but a name of an object.
GameObject* ReadObjectReference(const nlohmann::json& j, LoadContext& ctx);
// A list's items, in order; fails on anything but a list.
std::vector<const nlohmann::json*> ReadListItems(const nlohmann::json& j, LoadContext& ctx);

// The readers of the plain kinds are defined in field_codecs.cpp, so that a component's Bind
// needs only the JSON library's declarations, never its parser.
template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx);
};
template <>
struct FieldCodec<int> {
    static void Read(const nlohmann::json& j, int& out, LoadContext& ctx);
};
template <>
struct FieldCodec<float> {
    static void Read(const nlohmann::json& j, float& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec2> {
    static void Read(const nlohmann::json& j, Vec2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const nlohmann::json& j, Vec3& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec4> {
    static void Read(const nlohmann::json& j, Vec4& out, LoadContext& ctx);
};
template <>
struct FieldCodec<TemplateRef> {
    static void Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
};

template <class C>
struct FieldCodec<Handle<C>> {
    static void Read(const nlohmann::json& j, Handle<C>& out, LoadContext& ctx) {
        GameObject* o = ReadObjectReference(j, ctx);
        if (!o) {
            out = nullptr;
        } else if constexpr (std::is_same_v<C, GameObject>) {
            out = o;
        } else {
            C* c = o->GetComponent<C>();
            if (!c) ctx.Fail("object '" + o->name() + "' has no component of the field's type");
            out = c;
        }
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        const std::vector<const nlohmann::json*> items = ReadListItems(j, ctx);
        out.clear();
        out.reserve(items.size());
        for (const nlohmann::json* item : items) {
            T v{};
            FieldCodec<T>::Read(*item, v, ctx);
            out.push_back(std::move(v));
        }
    }
};

}  // namespace glint
