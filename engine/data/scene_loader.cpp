#include "engine/data/scene_loader.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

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

Vec4 ReadColor(const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        auto hex = [&](size_t at) -> float {
            const std::string part = s.substr(at, 2);
            char* end = nullptr;
            const long v = std::strtol(part.c_str(), &end, 16);
            if (!end || *end != '\0') ctx.Fail("colour '" + s + "' is not #rrggbb or #rrggbbaa");
            return static_cast<float>(v) / 255.0f;
        };
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            ctx.Fail("colour '" + s + "' is not #rrggbb or #rrggbbaa");
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        Vec4 v{1.0f};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) ctx.Fail("expected numbers in the colour");
            v[static_cast<int>(i)] = j[i].get<float>();
        }
        return v;
    }
    ctx.Fail("expected a colour (\"#rrggbb\" or [r, g, b(, a)]), got " + JsonKindName(j));
    return {};
}

std::string ReadTextFile(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path + ": cannot read " + what);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json ParseJson(const std::string& file, const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw LoadError(file + ": malformed JSON: " + e.what());
    } catch (const json::exception& e) {
        // A number past what a double holds (1e400) is out_of_range, not a parse_error.
        throw LoadError(file + ": malformed JSON: " + e.what());
    }
}

const std::string& TemplateRef::name() const {
    static const std::string none;
    return t_ ? t_->name : none;
}

namespace {

// Builds one file's objects, tracking where in the file it is so that every error names the
// file, the object, the component and the field.
class Builder final : public LoadContext {
public:
    Builder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    GameObject* FindObject(const std::string& name) override {
        for (auto& o : objects_)
            if (o->name() == name) return o.get();
        return nullptr;
    }
    const ObjectTemplate* FindTemplate(const std::string& name) override {
        std::string err;
        const ObjectTemplate* t = world_.FindTemplate(name, &err);
        if (!t) Fail("template '" + name + "': " + err);
        return t;
    }
    [[noreturn]] void Fail(const std::string& what) override {
        std::string msg = file_;
        if (!object_.empty()) msg += ": object '" + object_ + "'";
        if (!component_.empty()) msg += ": component '" + component_ + "'";
        if (!field_.empty()) msg += ": field '" + field_ + "'";
        throw LoadError(msg + ": " + what);
    }

    // Pass 1: objects and components, no fields yet.
    GameObject* BuildObject(const json& def, GameObject* parent) {
        object_ = def.is_object() && def.contains("name") && def["name"].is_string()
                      ? def["name"].get<std::string>()
                      : "";
        component_.clear();
        field_.clear();
        if (!def.is_object()) Fail("an object definition must be a JSON object");
        static const std::set<std::string> keys = {"name",       "tag",      "shown",
                                                   "position",   "rotation", "scale",
                                                   "components", "children", "template"};
        for (auto& [k, v] : def.items())
            if (!keys.count(k)) Fail("unknown key '" + k + "'");

        GameObject* o = nullptr;
        if (def.contains("template")) {
            field_ = "template";
            if (!def["template"].is_string()) Fail("expected a template name");
            const ObjectTemplate* t = FindTemplate(def["template"].get<std::string>());
            field_.clear();
            // The template's objects join this file; the definition may rename and place it.
            auto built = BuildTemplate(world_, *t);
            o = built.front().get();
            for (auto& b : built) objects_.push_back(std::move(b));
            if (parent) o->SetParent(parent);
        } else {
            auto owned = std::make_unique<GameObject>(world_, object_.empty() ? "Object" : object_);
            o = owned.get();
            objects_.push_back(std::move(owned));
            if (parent) o->SetParent(parent);
        }
        if (!object_.empty()) o->SetName(object_);
        const std::string here = o->name();

        auto vec3 = [&](const char* key, Vec3& out) {
            field_ = key;
            FieldCodec<Vec3>::Read(def[key], out, *this);
            field_.clear();
        };
        if (def.contains("tag")) {
            field_ = "tag";
            std::string tag;
            FieldCodec<std::string>::Read(def["tag"], tag, *this);
            o->SetTag(tag);
            field_.clear();
        }
        if (def.contains("shown")) {
            field_ = "shown";
            bool shown = true;
            FieldCodec<bool>::Read(def["shown"], shown, *this);
            o->SetActive(shown);
            field_.clear();
        }
        if (def.contains("position")) {
            Vec3 p;
            vec3("position", p);
            o->transform().SetLocalPosition(p);
        }
        if (def.contains("rotation")) {
            Vec3 r;
            vec3("rotation", r);
            o->transform().SetLocalEulerAngles(r);
        }
        if (def.contains("scale")) {
            Vec3 s{1.0f};
            if (def["scale"].is_number()) {
                s = Vec3(def["scale"].get<float>());
            } else {
                vec3("scale", s);
            }
            o->transform().SetLocalScale(s);
        }
        if (def.contains("components")) {
            if (!def["components"].is_array()) Fail("'components' must be a list");
            for (const auto& cdef : def["components"]) {
                object_ = here;
                component_.clear();
                field_.clear();
                if (!cdef.is_object() || !cdef.contains("type") || !cdef["type"].is_string())
                    Fail("each component needs a \"type\"");
                component_ = cdef["type"].get<std::string>();
                const ClassInfo* info = Registry().Find(component_);
                if (!info) Fail("unknown component type");
                Component& c = o->Attach(info->make(), info);
                pending_.push_back({&c, &cdef, here});
                for (auto& [k, v] : cdef.items()) {
                    if (k == "type") continue;
                    if (!info->Field(k)) {
                        field_ = k;
                        Fail("unknown field");
                    }
                }
            }
        }
        if (def.contains("children")) {
            if (!def["children"].is_array()) {
                object_ = here;
                Fail("'children' must be a list");
            }
            for (const auto& child : def["children"]) BuildObject(child, o);
        }
        object_ = here;
        return o;
    }

    // Pass 2: every field, now that every object and component of the file exists.
    void SetFields() {
        for (auto& p : pending_) {
            object_ = p.objectName;
            component_ = std::string(p.component->TypeName());
            const ClassInfo* info = p.component->classInfo();
            for (auto& [k, v] : p.def->items()) {
                if (k == "type") continue;
                field_ = k;
                info->Field(k)->set(*p.component, Resolve(v), *this);
            }
            field_.clear();
        }
        object_.clear();
        component_.clear();
    }

    std::vector<std::unique_ptr<GameObject>> Take() { return std::move(objects_); }

    // A field value of the form {"shared": "NAME"} stands for the JSON value in
    // assets/shared/NAME.json, so several scenes can use one list (the arena scene-name stems
    // that the chooser and the mode screens both read).
    const json& Resolve(const json& v) {
        if (!v.is_object() || !v.contains("shared")) return v;
        if (v.size() != 1 || !v["shared"].is_string())
            Fail("a shared value is written {\"shared\": \"NAME\"}");
        const std::string name = v["shared"].get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos || name.find("..") != std::string::npos)
            Fail("'" + name + "' is not a shared value's name");
        auto it = shared_.find(name);
        if (it == shared_.end()) {
            const std::string path = world_.assetsDir() + "/shared/" + name + ".json";
            try {
                it = shared_.emplace(name, ParseJson(path, ReadTextFile(path, "shared value")))
                         .first;
            } catch (const LoadError& e) {
                Fail(e.what());
            }
        }
        return it->second;
    }

private:
    struct PendingFields {
        Component* component;
        const json* def;
        std::string objectName;
    };
    World& world_;
    std::string file_;
    std::string object_, component_, field_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<PendingFields> pending_;
    std::map<std::string, json> shared_;
};

void ReadNavSettings(const json& j, NavBuildSettings& s, Builder& b) {
    static const std::set<std::string> keys = {"cellSize",    "cellHeight",    "agentHeight",
                                               "agentRadius", "agentMaxClimb", "agentMaxSlope"};
    if (!j.is_object()) b.Fail("\"navigation\" must be an object or false");
    for (auto& [k, v] : j.items()) {
        if (!keys.count(k)) b.Fail("navigation: unknown setting '" + k + "'");
        if (!v.is_number() || v.get<float>() <= 0.0f)
            b.Fail("navigation: '" + k + "' must be a positive number");
    }
    auto num = [&](const char* k, float& out) {
        if (j.contains(k)) out = j[k].get<float>();
    };
    num("cellSize", s.cellSize);
    num("cellHeight", s.cellHeight);
    num("agentHeight", s.agentHeight);
    num("agentRadius", s.agentRadius);
    num("agentMaxClimb", s.agentMaxClimb);
    num("agentMaxSlope", s.agentMaxSlope);
}

}  // namespace

StagedScene BuildScene(World& world, const std::string& file, const json& root) {
    Builder b(world, file);
    StagedScene out;
    if (!root.is_object()) b.Fail("a scene file must hold a JSON object");
    static const std::set<std::string> keys = {"objects", "navigation", "clearColor", "about"};
    for (auto& [k, v] : root.items())
        if (!keys.count(k)) b.Fail("unknown top-level key '" + k + "'");
    if (root.contains("navigation")) {
        const json& nav = root["navigation"];
        if (nav.is_boolean() && !nav.get<bool>())
            out.settings.buildNavMesh = false;
        else
            ReadNavSettings(nav, out.settings.nav, b);
    }
    if (root.contains("clearColor")) out.settings.clearColor = ReadColor(root["clearColor"], b);
    if (!root.contains("objects") || !root["objects"].is_array())
        b.Fail("a scene file needs an \"objects\" list");
    for (const auto& def : root["objects"]) b.BuildObject(def, nullptr);
    b.SetFields();
    out.objects = b.Take();
    return out;
}

std::vector<std::unique_ptr<GameObject>> BuildTemplate(World& world, const ObjectTemplate& t) {
    Builder b(world, t.file);
    b.BuildObject(t.definition, nullptr);
    b.SetFields();
    auto objects = b.Take();
    if (objects.front()->name() == "Object") objects.front()->SetName(t.name);
    return objects;
}

const ObjectTemplate* TemplateLibrary::Get(World& world, const std::string& name,
                                           std::string* error) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    if (auto it = failed_.find(name); it != failed_.end()) {
        if (error) *error = it->second;
        return nullptr;
    }
    auto t = std::make_unique<ObjectTemplate>();
    t->name = name;
    t->file = dir_ + "/" + name + ".json";
    try {
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find("..") != std::string::npos)
            throw LoadError("'" + name + "' is not a template name");
        t->definition = ParseJson(t->file, ReadTextFile(t->file, "template"));
        ObjectTemplate* raw = t.get();
        // Registered before the check so that a template that names itself does not recurse.
        loaded_[name] = std::move(t);
        try {
            BuildTemplate(world, *raw);  // a dry build checks every component and field
        } catch (...) {
            loaded_.erase(name);
            throw;
        }
        return raw;
    } catch (const LoadError& e) {
        failed_[name] = e.what();
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace glint
