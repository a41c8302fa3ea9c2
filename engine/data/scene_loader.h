#pragma once
// Scene and template files (JSON) into staged objects that are not yet part of the world.
// Everything is checked before anything runs: a file that fails leaves nothing behind.
// The format is documented in assets/README.md.
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace glint {

class World;

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct StagedScene {
    std::vector<std::unique_ptr<GameObject>> objects;  // every object, parents before children
    SceneSettings settings;
};

// Throws LoadError naming the file, the object and the field.
StagedScene BuildScene(World& world, const std::string& file, const nlohmann::json& root);
// The template's objects, root first. Throws LoadError.
std::vector<std::unique_ptr<GameObject>> BuildTemplate(World& world, const ObjectTemplate& t);
// Parses JSON text, throwing LoadError with the file and the position of a syntax error.
nlohmann::json ParseJson(const std::string& file, const std::string& text);
// Reads a whole file; throws LoadError when it cannot.
std::string ReadTextFile(const std::string& path, const std::string& what);

}  // namespace glint
