#pragma once
// The seam between the world, which orders scene loads, and the module that reads scene and
// template files into staged objects (engine/data). The engine installs its reader at start
// (RegisterEngineComponents); a world without one loads no scene and says why.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace glint {

class World;

// The largest scene, template or shared-value file read: far above any real one (the largest,
// the level chooser, is under 400 KB), and small enough that a huge file by mistake is refused
// with a message instead of taking gigabytes while it is parsed.
inline constexpr size_t kMaxSceneFileBytes = 16u << 20;

// A scene's objects built from its file but not yet part of the world.
struct StagedScene {
    std::vector<std::unique_ptr<GameObject>> objects;  // every object, parents before children
    SceneSettings settings;
};

class SceneReader {
public:
    virtual ~SceneReader() = default;
    // Builds a scene file's objects; false with `error` naming the file, object and field.
    virtual bool ReadScene(World& world, const std::string& file, const std::string& text,
                           StagedScene& out, std::string& error) = 0;
    // A template's objects, root first; false with `error`.
    virtual bool ReadTemplate(World& world, const ObjectTemplate& t,
                              std::vector<std::unique_ptr<GameObject>>& out,
                              std::string& error) = 0;
    // The template by name (loaded and checked once per world); nullptr with `error`.
    virtual const ObjectTemplate* FindTemplate(World& world, const std::string& name,
                                               std::string& error) = 0;
};

// The reader every world uses (process-wide; set before the first scene loads).
void SetSceneReader(SceneReader* reader);
SceneReader* InstalledSceneReader();
// The same, or nullptr with `error` saying that none is installed.
SceneReader* InstalledSceneReader(std::string& error);

}  // namespace glint
