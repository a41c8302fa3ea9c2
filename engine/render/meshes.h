#pragma once
// Meshes made in code: the low-poly art of the game (gems, coins, characters, markers, the
// arena box) and the poses of the characters. Pure data, no graphics calls, so the shapes can
// be checked without a window.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace glint {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    uint8_t color[4] = {255, 255, 255, 255};
    float part = 0.0f;  // which posable part of a character (0 for everything else)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
    float radius = 0.5f;            // footprint radius, for the blob shadow
};

// The posable parts of a character; each gets its own matrix in a pose.
enum CharacterPart : int {
    kPartBody = 0,
    kPartHead,
    kPartArmLeft,
    kPartArmRight,
    kPartLegLeft,
    kPartLegRight,
    kCharacterParts
};
inline constexpr int kCharacterKinds = 4;

// One matrix per part, model space to model space (applied before the object's placement).
using CharacterPose = std::array<glm::mat4, kCharacterParts>;

// Which built-in mesh a mesh name means.
enum class MeshKind { Unknown, Diamond, Coin, Spawn, Character, DiamondBurst, CoinBurst };
MeshKind ClassifyMesh(std::string_view name, int* characterIndex = nullptr);

MeshData MakeDiamondMesh();
MeshData MakeCoinMesh();
MeshData MakeSpawnMesh();
MeshData MakeBoxMesh();                // unit cube centred on the origin, for arena blocks
MeshData MakeCharacterMesh(int kind);  // 0..3; out of range: 0
// A placeholder for unknown mesh names: a small white cube.
MeshData MakePlaceholderMesh();
// Burst particles: small shards, each vertex's normal holds the shard's flight direction.
MeshData MakeBurstMesh(bool coin);
inline constexpr float kBurstSeconds = 1.5f;

// The pose of a character in an animation state after `stateTime` seconds of it. Unknown
// states pose as "Idle".
void PoseCharacter(int kind, std::string_view state, float stateTime, CharacterPose& out);

// Where the pivots of the character's joints are (model space): used by the pose and tests.
struct CharacterRig {
    Vec3 neck, shoulderLeft, shoulderRight, hipLeft, hipRight;
    float height;  // top of the head (hat included)
};
CharacterRig CharacterRigOf(int kind);

}  // namespace glint
