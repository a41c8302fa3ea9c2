#pragma once
// Object templates (what scene data creates objects from at run time) and scene settings.
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/nav/nav_system.h"

namespace glint {

// One object definition (with its children) from assets/templates/NAME.json.
struct ObjectTemplate {
    std::string name;
    std::string file;
    nlohmann::json definition;
};

// A template field in scene data: the template's name, resolved and checked at load.
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const ObjectTemplate* t) : t_(t) {}
    const ObjectTemplate* get() const { return t_; }
    explicit operator bool() const { return t_ != nullptr; }
    const std::string& name() const;

private:
    const ObjectTemplate* t_ = nullptr;
};

// Settings of a scene as a whole (the scene file's top-level "navigation" and "settings").
struct SceneSettings {
    bool buildNavMesh = true;
    NavBuildSettings nav;
    glm::vec4 clearColor{0.55f, 0.78f, 0.95f, 1.0f};
};

class World;

// Templates by name, loaded once from disk and checked (a dry build) before first use.
class TemplateLibrary {
public:
    explicit TemplateLibrary(std::string dir) : dir_(std::move(dir)) {}
    // The template, or nullptr with `error` set when the file is missing or broken.
    const ObjectTemplate* Get(World& world, const std::string& name, std::string* error);

private:
    std::string dir_;
    std::map<std::string, std::unique_ptr<ObjectTemplate>> loaded_;
    std::map<std::string, std::string> failed_;
};

}  // namespace glint
