#include "engine/audio/clips.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/kept_files.h"
#include "engine/core/log.h"

namespace glint {
namespace {

struct Library {
    std::mutex mutex;
    std::vector<std::string> names;
    std::map<std::string, ClipMaker> makers;
    std::map<std::string, std::vector<float>> clips;
    std::set<std::string> warned;
    std::filesystem::path keepDir;
    std::function<void()> kept;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

}  // namespace

void RegisterClip(const std::string& name, ClipMaker make) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (!lib.makers.count(name)) lib.names.push_back(name);
    lib.makers[name] = std::move(make);
}

void KeepClipsIn(std::filesystem::path dir, std::function<void()> kept) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.keepDir = std::move(dir);
    lib.kept = std::move(kept);
}

bool HasClip(const std::string& name) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return lib.makers.count(name) > 0;
}

std::vector<std::string> ClipNames() {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return lib.names;
}

const std::vector<float>& Clip(const std::string& name) {
    static const std::vector<float> kSilence;
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
    auto maker = lib.makers.find(name);
    if (maker == lib.makers.end() || !maker->second) {
        if (lib.warned.insert(name).second)
            LogWarning("audio", "no sound clip named '" + name + "'; it plays as silence");
        return kSilence;
    }
    if (lib.keepDir.empty()) return lib.clips.emplace(name, maker->second()).first->second;
    const std::filesystem::path file = lib.keepDir / KeptFileName("clip-", name, ".f32");
    std::vector<char> bytes;
    if (ReadKeptFile(file, kAnyLength, &bytes) && bytes.size() % sizeof(float) == 0) {
        std::vector<float> samples(bytes.size() / sizeof(float));
        if (!bytes.empty()) std::memcpy(samples.data(), bytes.data(), bytes.size());
        return lib.clips.emplace(name, std::move(samples)).first->second;
    }
    const std::vector<float>& made = lib.clips.emplace(name, maker->second()).first->second;
    if (WriteKeptFile(file, made.data(), made.size() * sizeof(float)) && lib.kept) lib.kept();
    return made;
}

}  // namespace glint
