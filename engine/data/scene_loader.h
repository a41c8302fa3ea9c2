#pragma once
// Scene and template files (JSON) into staged objects that are not yet part of the world.
// Everything is checked before anything runs: a file that fails leaves nothing behind.
// The format is documented in assets/README.md.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_reader.h"
#include "engine/scene/template.h"
#include "engine/scene/world_system.h"

namespace glint {

class World;

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws LoadError naming the file, the object and the field.
StagedScene BuildScene(World& world, const std::string& file, const nlohmann::json& root);
// The template's objects, root first. Throws LoadError.
std::vector<std::unique_ptr<GameObject>> BuildTemplate(World& world, const ObjectTemplate& t);
// Parses JSON text, throwing LoadError with the file and the position of a syntax error.
nlohmann::json ParseJson(const std::string& file, const std::string& text);
// Reads a whole file; throws LoadError when it cannot.
std::string ReadTextFile(const std::string& path, const std::string& what);

// A world's templates by name (assets/templates/NAME.json), loaded once and checked (a dry
// build) before first use.
class TemplateLibrary : public WorldSystem {
public:
    explicit TemplateLibrary(World& world) : world_(world) {}
    // The template, or nullptr with `error` set when the file is missing or broken. A caller
    // about to build the template passes `built`: when this call loaded it, the objects of its
    // check build are handed over there instead of being thrown away (else `built` is left
    // empty and the caller builds).
    const ObjectTemplate* Get(const std::string& name, std::string* error,
                              std::vector<std::unique_ptr<GameObject>>* built = nullptr);

private:
    World& world_;
    std::map<std::string, std::unique_ptr<ObjectTemplate>> loaded_;
    std::map<std::string, std::string> failed_;
};

// The engine's reader of scene and template files, installed by RegisterEngineComponents.
SceneReader& JsonScenes();

}  // namespace glint
