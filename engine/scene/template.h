#pragma once
// Object templates (what scene data creates objects from at run time) and scene settings.
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace glint {

// One object definition (with its children) from assets/templates/NAME.json.
struct ObjectTemplate {
    std::string name;
    std::string file;
    std::shared_ptr<const nlohmann::json> definition;  // never null once loaded
};

// A template field in scene data: the template's name, resolved and checked at load.
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const ObjectTemplate* t) : t_(t) {}
    const ObjectTemplate* get() const { return t_; }
    explicit operator bool() const { return t_ != nullptr; }
    const std::string& name() const {
        static const std::string none;
        return t_ ? t_->name : none;
    }

private:
    const ObjectTemplate* t_ = nullptr;
};

// Settings of a scene as a whole (the scene file's top-level keys other than its objects).
struct SceneSettings {
    // The file's "navigation" value as written (a null pointer when absent, false for no mesh):
    // the navigation module reads and checks it when the scene is prepared.
    std::shared_ptr<const nlohmann::json> navigation;
    glm::vec4 clearColor{0.55f, 0.78f, 0.95f, 1.0f};
};

}  // namespace glint
