/*
 * Keeps the registered makers and the samples they have made in one process-wide table under one
 * mutex. Clip looks for made samples first; failing that, it runs the maker and stores the result
 * for later calls.
 */
#include "engine/audio/clips.h"

#include <map>
#include <mutex>
#include <set>

#include "engine/core/log.h"

namespace glint {
namespace {

struct Library {
    std::mutex mutex;
    std::vector<std::string> names;
    std::map<std::string, ClipMaker> makers;
    // Map nodes do not move and nothing erases them, so references from Clip survive later
    // insertions.
    std::map<std::string, std::vector<float>> clips;
    std::set<std::string> warned;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

}  // namespace

void RegisterClip(const std::string& name, ClipMaker make) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    // A name registered again keeps its first place in the order.
    if (!lib.makers.count(name)) lib.names.push_back(name);
    lib.makers[name] = std::move(make);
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
    // The maker runs with the mutex held, so it must not call this library itself.
    return lib.clips.emplace(name, maker->second()).first->second;
}

}  // namespace glint
