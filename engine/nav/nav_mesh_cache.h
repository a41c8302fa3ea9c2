#pragma once
// Navigation meshes kept once built: a mesh depends only on a scene's boxes and its build
// settings, so it is built once per scene content and kept, in memory for the process and, given
// a folder, on disk for later runs. Internal to the navigation module (Detour types).
//
// A file holds a header (a magic word, the format, the key it was made for, the size and a
// checksum of the mesh data) and the mesh data as Detour packs it. A file whose header or
// checksum does not match, or whose data Detour refuses, is ignored (and replaced by the next
// build); it is never trusted blindly.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/nav/recast_mesh_build.h"

namespace glint::nav {

// The key of a mesh: a 64-bit FNV-1a hash of the builder's stamp (it changes whenever the
// mesh builder is compiled anew, so a changed builder never reads an old mesh), the settings
// and every box's numbers, in order.
uint64_t MeshKey(const std::vector<NavBox>& boxes, const NavBuildSettings& settings);

class MeshCache {
public:
    // `folder` empty: in memory only.
    explicit MeshCache(std::string folder) : folder_(std::move(folder)) {}
    // A mesh made from what is kept for `key`, or null (nothing kept, or a damaged or foreign
    // file, which is then removed).
    NavMeshPtr Find(uint64_t key);
    // Keeps a copy of the mesh's data for `key` (its file written whole, then moved in place).
    void Keep(uint64_t key, const dtNavMesh& mesh);
    std::string FileFor(uint64_t key) const;
    // What the last Find did, for tests: 0 nothing kept, 1 from memory, 2 from its file.
    int lastFound() const { return lastFound_; }

private:
    static constexpr size_t kInMemory = 16;  // meshes kept in memory, the oldest dropped first
    NavMeshPtr FromData(const std::vector<unsigned char>& data) const;
    std::string folder_;
    std::unordered_map<uint64_t, std::vector<unsigned char>> memory_;
    std::deque<uint64_t> order_;
    int lastFound_ = 0;
};

}  // namespace glint::nav
