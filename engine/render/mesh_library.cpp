/*
 * Keeps a process-wide table of mesh makers and runs each one only when MeshAt first asks for its
 * index. Entries are replaced in place or appended but not removed, which keeps indices valid, and
 * each registration raises the version so that GPU copies can be refreshed.
 */
#include "engine/render/mesh_library.h"

#include <memory>

namespace glint {

namespace {

struct Entry {
    MeshMaker maker;
    std::unique_ptr<MeshAsset> made;
};

// `names` and `entries` run in parallel. The constructor fills slot 0 with the placeholder, so
// FindMesh starts at 1.
struct Library {
    std::vector<std::string> names;
    std::vector<Entry> entries;
    uint32_t version = 0;
    Library() {
        names.emplace_back();
        entries.push_back({[] {
                               MeshAsset a;
                               a.mesh = MakePlaceholderMesh();
                               return a;
                           },
                           nullptr});
    }
};

Library& Meshes() {
    static Library library;
    return library;
}

}  // namespace

void RegisterMesh(const std::string& name, MeshMaker maker) {
    Library& lib = Meshes();
    ++lib.version;
    const int found = name.empty() ? -1 : FindMesh(name);
    if (found > 0) {
        // Drops the asset already made, so references MeshAt gave for this index end here.
        lib.entries[static_cast<size_t>(found)] = {std::move(maker), nullptr};
        return;
    }
    lib.names.push_back(name);
    lib.entries.push_back({std::move(maker), nullptr});
}

int FindMesh(std::string_view name) {
    const Library& lib = Meshes();
    for (size_t i = 1; i < lib.names.size(); ++i)
        if (lib.names[i] == name) return static_cast<int>(i);
    return -1;
}

const std::vector<std::string>& MeshNames() { return Meshes().names; }

const MeshAsset& MeshAt(int index) {
    Library& lib = Meshes();
    if (index < 0 || index >= static_cast<int>(lib.entries.size())) index = kPlaceholderMesh;
    Entry& e = lib.entries[static_cast<size_t>(index)];
    // An entry with an empty maker yields an empty mesh.
    if (!e.made) e.made = std::make_unique<MeshAsset>(e.maker ? e.maker() : MeshAsset{});
    return *e.made;
}

uint32_t MeshLibraryVersion() { return Meshes().version; }

}  // namespace glint
