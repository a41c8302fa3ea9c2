#include "engine/data/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/core/files.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

namespace glint {

using nlohmann::json;

std::string ReadTextFile(const std::string& path, const std::string& what) {
    std::string text, error;
    if (!ReadRegularFile(path, kMaxSceneFileBytes, what, &text, &error)) throw LoadError(error);
    return text;
}

namespace {
// Finds where the parser gave up, for errors (a number too large for a double) whose message
// does not say.
struct ErrorPosition final : nlohmann::json_sax<json> {
    size_t at = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        at = position;
        return false;
    }
};
}  // namespace

namespace {
// Refuses a key given twice in one object. JSON leaves the meaning open (parsers differ on
// which value wins, and the content tools' Python keeps the last), so a scene that has one is
// ambiguous: say where, instead of picking a value.
class DuplicateKeyCheck {
public:
    explicit DuplicateKeyCheck(const std::string& file) : file_(file) {}

    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        using E = json::parse_event_t;
        switch (event) {
            case E::object_start:
                stack_.push_back({true, {}, {}, 0});
                break;
            case E::array_start:
                stack_.push_back({false, {}, {}, 0});
                break;
            case E::key: {
                Level& top = stack_.back();
                top.key = parsed.get<std::string>();
                if (!top.keys.insert(top.key).second)
                    throw LoadError(file_ + ": malformed JSON: the key \"" + top.key +
                                    "\" appears twice in the object at " + Where() +
                                    " (a key may appear once)");
                break;
            }
            case E::object_end:
            case E::array_end:
                stack_.pop_back();
                Counted();
                break;
            case E::value:
                Counted();
                break;
        }
        return true;
    }

private:
    struct Level {
        bool object;
        std::set<std::string> keys;
        std::string key;  // an object's key being read
        size_t index;     // an array's element being read
    };
    // One more element of the array being read, if that is what holds it.
    void Counted() {
        if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
    }
    // The JSON pointer of the innermost object.
    std::string Where() const {
        std::string at;
        for (size_t i = 0; i + 1 < stack_.size(); ++i)
            at += "/" + (stack_[i].object ? stack_[i].key : std::to_string(stack_[i].index));
        return at.empty() ? "the top" : at;
    }

    const std::string& file_;
    std::vector<Level> stack_;
};
}  // namespace

json ParseJson(const std::string& file, const std::string& text) {
    try {
        return json::parse(text, DuplicateKeyCheck(file));
    } catch (const json::parse_error& e) {
        throw LoadError(file + ": malformed JSON: " + e.what());
    } catch (const json::exception& e) {
        // A number past what a double holds (1e99999, a 400-digit integer): say where.
        ErrorPosition where;
        json::sax_parse(text, &where);
        const size_t at = std::min(where.at, text.size());
        const size_t line =
            1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n'));
        const size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t column = lineStart == std::string::npos ? at : at - lineStart - 1;
        throw LoadError(file + ": line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": " + e.what());
    }
}

namespace {

// How deep objects may nest (children, and templates within templates, counted together).
constexpr int kMaxDepth = 100;

// What is being built right now on this thread, across the nested builds of templates that
// include templates: the templates being included (to catch one that includes itself) and the
// nesting depth.
struct BuildStack {
    std::vector<const ObjectTemplate*> including;
    int depth = 0;
};
thread_local BuildStack tBuild;

// Marks a template as being included for the life of the guard; a template that is already
// being included is a cycle.
class IncludeGuard {
public:
    explicit IncludeGuard(const ObjectTemplate& t) {
        auto& inc = tBuild.including;
        for (size_t i = 0; i < inc.size(); ++i)
            if (inc[i] == &t) {
                std::string cycle;
                for (size_t k = i; k < inc.size(); ++k) cycle += "'" + inc[k]->name + "' -> ";
                throw LoadError(t.file + ": templates include each other in a cycle: " + cycle +
                                "'" + t.name + "'");
            }
        inc.push_back(&t);
    }
    ~IncludeGuard() { tBuild.including.pop_back(); }
    IncludeGuard(const IncludeGuard&) = delete;
    IncludeGuard& operator=(const IncludeGuard&) = delete;
};

struct DepthGuard {
    DepthGuard() { ++tBuild.depth; }
    ~DepthGuard() { --tBuild.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Builds one file's objects, tracking where in the file it is so that every error names the
// file, the object, the component and the field.
class Builder final : public LoadContext {
public:
    Builder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    GameObject* FindObject(const std::string& name) override {
        GameObject* found = nullptr;
        for (auto& o : objects_)
            if (o->name() == name) {
                if (found) Fail("two objects of this file are named '" + name + "'");
                found = o.get();
            }
        return found;
    }
    const ObjectTemplate* FindTemplate(const std::string& name) override {
        return Template(name, nullptr);
    }
    // The template `name` from the scene reader's library, or a failure naming it. With
    // `built`, a template read for the first time comes with its check build there.
    const ObjectTemplate* Template(const std::string& name,
                                   std::vector<std::unique_ptr<GameObject>>* built) {
        std::string err;
        const ObjectTemplate* t = world_.System<TemplateLibrary>().Get(name, &err, built);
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
        DepthGuard depth;
        object_ = def.is_object() && def.contains("name") && def["name"].is_string()
                      ? def["name"].get<std::string>()
                      : "";
        component_.clear();
        field_.clear();
        if (!def.is_object()) Fail("an object definition must be a JSON object");
        if (tBuild.depth > kMaxDepth)
            Fail("objects nest more than " + std::to_string(kMaxDepth) + " levels deep");
        if (def.contains("name") && !def["name"].is_string()) {
            field_ = "name";
            Fail("expected a text, got " + JsonKindName(def["name"]));
        }
        static const std::set<std::string> keys = {"name",       "tag",      "shown",
                                                   "position",   "rotation", "scale",
                                                   "components", "children", "template"};
        for (auto& [k, v] : def.items())
            if (!keys.count(k)) Fail("unknown key '" + k + "'");

        GameObject* o = nullptr;
        if (def.contains("template")) {
            field_ = "template";
            if (!def["template"].is_string()) Fail("expected a template name");
            // The template's objects join this file; the definition may rename and place it.
            // A template read for the first time comes with its check build, which is kept.
            std::vector<std::unique_ptr<GameObject>> built;
            const ObjectTemplate* t = Template(def["template"].get<std::string>(), &built);
            field_.clear();
            if (built.empty()) built = BuildTemplate(world_, *t);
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
                field_ = "scale";
                float f = 1.0f;
                FieldCodec<float>::Read(def["scale"], f, *this);
                field_.clear();
                s = Vec3(f);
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
            for (const CheckInfo& check : info->checks) {
                field_ = check.field;
                if (std::string problem = check.problem(*p.component); !problem.empty())
                    Fail(problem);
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

}  // namespace

StagedScene BuildScene(World& world, const std::string& file, const json& root) {
    Builder b(world, file);
    StagedScene out;
    if (!root.is_object()) b.Fail("a scene file must hold a JSON object");
    static const std::set<std::string> keys = {"objects", "navigation", "clearColor", "about"};
    for (auto& [k, v] : root.items())
        if (!keys.count(k)) b.Fail("unknown top-level key '" + k + "'");
    // Read and checked by the navigation module when the scene is prepared.
    if (root.contains("navigation"))
        out.settings.navigation = std::make_shared<const json>(root["navigation"]);
    if (root.contains("clearColor")) out.settings.clearColor = ReadColor(root["clearColor"], b);
    if (!root.contains("objects") || !root["objects"].is_array())
        b.Fail("a scene file needs an \"objects\" list");
    for (const auto& def : root["objects"]) b.BuildObject(def, nullptr);
    b.SetFields();
    out.objects = b.Take();
    return out;
}

std::vector<std::unique_ptr<GameObject>> BuildTemplate(World& world, const ObjectTemplate& t) {
    IncludeGuard including(t);
    Builder b(world, t.file);
    b.BuildObject(*t.definition, nullptr);
    b.SetFields();
    auto objects = b.Take();
    if (objects.front()->name() == "Object") objects.front()->SetName(t.name);
    return objects;
}

const ObjectTemplate* TemplateLibrary::Get(const std::string& name, std::string* error,
                                           std::vector<std::unique_ptr<GameObject>>* built) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    if (auto it = failed_.find(name); it != failed_.end()) {
        if (error) *error = it->second;
        return nullptr;
    }
    auto t = std::make_unique<ObjectTemplate>();
    t->name = name;
    t->file = world_.assetsDir() + "/templates/" + name + ".json";
    try {
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find("..") != std::string::npos)
            throw LoadError("'" + name + "' is not a template name");
        t->definition =
            std::make_shared<const json>(ParseJson(t->file, ReadTextFile(t->file, "template")));
        ObjectTemplate* raw = t.get();
        // Registered before the check, so that a template that names itself as what it makes
        // (a spawner) finds itself; one that includes itself is caught by the build.
        loaded_[name] = std::move(t);
        try {
            // A build checks every component and field.
            std::vector<std::unique_ptr<GameObject>> checked = BuildTemplate(world_, *raw);
            if (built) *built = std::move(checked);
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

// ---- The engine's scene reader ------------------------------------------------------------

namespace {
class JsonSceneReader final : public SceneReader {
public:
    bool ReadScene(World& world, const std::string& file, const std::string& text, StagedScene& out,
                   std::string& error) override {
        try {
            out = BuildScene(world, file, ParseJson(file, text));
            return true;
        } catch (const LoadError& e) {
            error = e.what();
            return false;
        }
    }
    bool ReadTemplate(World& world, const ObjectTemplate& t,
                      std::vector<std::unique_ptr<GameObject>>& out, std::string& error) override {
        try {
            out = BuildTemplate(world, t);
            return true;
        } catch (const LoadError& e) {
            error = e.what();
            return false;
        }
    }
    const ObjectTemplate* FindTemplate(World& world, const std::string& name,
                                       std::string& error) override {
        return world.System<TemplateLibrary>().Get(name, &error);
    }
};
}  // namespace

SceneReader& JsonScenes() {
    static JsonSceneReader reader;
    return reader;
}

}  // namespace glint
