#pragma once
// The mesh library: meshes made in code, registered by name with their material (the game
// registers its models at start), and drawn by MeshRenderer::mesh. A mesh is made the first
// time it is asked for; registering a name again replaces it.
//
// A material says how the renderer treats every object that shows the mesh:
//   Solid  drawn instanced, one call for all objects with the mesh, lit with the material's
//          highlight and inner glow, optionally spinning and casting a blob shadow
//   Posed  drawn one by one, each vertex moved by the matrix of its part (MeshVertex::part)
//          in the pose that the material's pose function gives for the object's animation
//          state (engine/anim) and the time spent in it
//   Burst  particles that fly out from the object and fade over `burstSeconds` from the moment
//          the object is shown: each vertex's normal is its shard's flight direction and its
//          `part` the shard's speed factor (0..1)
#include <array>
#include <functional>
#include <glm/mat4x4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh_builder.h"

namespace glint {

inline constexpr int kMaxPoseParts = 8;
// One matrix per part, model space to model space (applied before the object's placement).
using MeshPose = std::array<glm::mat4, kMaxPoseParts>;
// Fills `out` for an animation state after `stateTime` seconds of it.
using PoseFunction = std::function<void(std::string_view state, float stateTime, MeshPose& out)>;

enum class MeshEffect { Solid, Posed, Burst };
// How a minimap camera (a camera drawing into a widget) shows the mesh.
enum class MapStyle {
    Model,   // as the main view does
    Dot,     // a flat round dot of the object's colour: thousands of pickups at a tenth of the cost
    Hidden,  // not at all
};

struct Material {
    MeshEffect effect = MeshEffect::Solid;
    float gloss = 0.2f;       // strength of the highlight
    float sharpness = 16.0f;  // how tight the highlight is (the specular exponent)
    float glow = 0.0f;        // share of the base colour added as light from inside (0..1)
    float spinSpeed = 1.7f;   // radians per second when the MeshRenderer spins
    bool shadow = true;       // a blob shadow under it, when the MeshRenderer asks for one
    MapStyle onMap = MapStyle::Model;
    float burstSeconds = 1.5f;  // Burst: lifetime of the particles
};

struct MeshAsset {
    MeshData mesh;
    Material material;
    PoseFunction pose;  // Posed meshes; without it a posed mesh stands still
};
using MeshMaker = std::function<MeshAsset()>;

// Adds the mesh `name`, or replaces the one of that name.
void RegisterMesh(const std::string& name, MeshMaker maker);

// Library indices stay valid for the process; 0 is the placeholder drawn for unknown names.
inline constexpr int kPlaceholderMesh = 0;
// The index of `name`, or -1 when no mesh has that name.
int FindMesh(std::string_view name);
// Names by index (the placeholder's is empty).
const std::vector<std::string>& MeshNames();
// The mesh at `index`, made on first use. Out of range: the placeholder.
const MeshAsset& MeshAt(int index);
// Grows whenever a mesh is registered or replaced (drawn copies must be made again).
uint32_t MeshLibraryVersion();

}  // namespace glint
