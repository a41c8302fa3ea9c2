#pragma once
// Builds a single-tile Detour navigation mesh from scene boxes. Internal to the navigation
// module: it exposes Detour types, so only engine/nav sources include it.
#include <DetourNavMesh.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_system.h"

namespace glint::nav {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Every polygon carries this flag so the default query filter accepts it.
inline constexpr unsigned short kWalkFlag = 1;

// The box's 8 corners in world space; a broken rotation counts as none.
void BoxCorners(const NavBox& box, glm::vec3 out[8]);

// Changes whenever this builder is compiled anew: kept meshes are keyed by it too.
std::string MeshBuilderStamp();

// The mesh, or null with `error` naming the scene and the step that failed.
NavMeshPtr BuildNavMesh(const std::string& sceneName, const std::vector<NavBox>& boxes,
                        const NavBuildSettings& settings, std::string& error);

}  // namespace glint::nav
