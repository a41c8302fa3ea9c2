// A scene load as one transaction: the new scene is read and staged, every module system
// prepares its part (the navigation mesh from the new blocks), and only when nothing can fail
// any more does the old scene end and the new one commit; a failure discards what was
// prepared and leaves the running scene as it was.
#include <filesystem>

#include "engine/core/files.h"
#include "engine/scene/scene_reader.h"
#include "engine/scene/world.h"

namespace glint {

void World::LoadScene(const std::string& name) { pendingScene_ = name; }

namespace {
bool ReadFile(const std::string& path, std::string& text, std::string* error) {
    std::string why;
    if (ReadRegularFile(path, kMaxSceneFileBytes, "scene file", &text, &why)) return true;
    if (error) *error = why;
    return false;
}
}  // namespace

bool World::LoadSceneNow(const std::string& name, std::string* error) {
    const std::string path = assetsDir_ + "/scenes/" + name + ".json";
    if (!std::filesystem::exists(path)) {
        if (error) *error = "unknown scene '" + name + "' (no file " + path + ")";
        return false;
    }
    std::string text;
    return ReadFile(path, text, error) && LoadParsed(name, path, text, error);
}

bool World::LoadSceneFromFile(const std::string& path, std::string* error) {
    std::string text;
    return ReadFile(path, text, error) &&
           LoadParsed(std::filesystem::path(path).stem().string(), path, text, error);
}

bool World::LoadSceneFromText(const std::string& sceneName, const std::string& text,
                              std::string* error) {
    return LoadParsed(sceneName, "<scene " + sceneName + ">", text, error);
}

bool World::LoadParsed(const std::string& sceneName, const std::string& file,
                       const std::string& text, std::string* error) {
    std::string err;
    StagedScene staged;
    SceneReader* reader = InstalledSceneReader(err);
    if (!reader || !reader->ReadScene(*this, file, text, staged, err)) {
        if (error) *error = err;
        return false;
    }
    return ApplyLoadedScene(sceneName, std::move(staged.objects), staged.settings, error);
}

bool World::ApplyLoadedScene(const std::string& name,
                             std::vector<std::unique_ptr<GameObject>> staged,
                             const SceneSettings& settings, std::string* error) {
    // Everything of the new scene that can fail is made before the old scene ends, so a
    // failure leaves the running scene as it was: the systems prepare (the navigation mesh
    // from the new scene's blocks, before any agent is created), then the old scene ends.
    for (auto& make : SceneSystemMakers()) make(*this);
    std::vector<GameObject*> raw;
    for (auto& o : staged) raw.push_back(o.get());
    const SceneSetup setup{name, settings, raw};
    std::string err;
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].second->PrepareScene(setup, err)) continue;
        for (size_t k = 0; k < i; ++k) systems_[k].second->DiscardScene();
        if (error) *error = err;
        return false;
    }
    UnloadScene();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->CommitScene();
    sceneName_ = name;
    pendingScene_.clear();
    clearColor_ = settings.clearColor;
    CommitStaged(std::move(staged));
    ++sceneLoads_;
    return true;
}

// ---- The installed scene reader ----------------------------------------------------------

namespace {
SceneReader*& TheReader() {
    static SceneReader* reader = nullptr;
    return reader;
}
}  // namespace

void SetSceneReader(SceneReader* reader) { TheReader() = reader; }
SceneReader* InstalledSceneReader() { return TheReader(); }
SceneReader* InstalledSceneReader(std::string& error) {
    SceneReader* r = TheReader();
    if (!r) error = "no scene reader is installed (RegisterEngineComponents() installs it)";
    return r;
}

}  // namespace glint
