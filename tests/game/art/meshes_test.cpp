// The game's models: every registered mesh is closed and well formed, pickups stay cheap and
// carry the materials the game relies on, the characters differ and take their poses.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/mesh_library.h"
#include "game/art/art.h"
#include "game/art/characters.h"

namespace glint {
namespace {

struct NamedMesh {
    std::string name;
    MeshData mesh;
    bool realNormals;  // burst shards keep flight directions in their normals
};

// Every mesh of the library once the game's are registered (the placeholder first), and the
// arena box.
std::vector<NamedMesh> AllMeshes() {
    RegisterGameMeshes();
    std::vector<NamedMesh> out = {{"box", MakeBoxMesh(), true}};
    for (size_t i = 0; i < MeshNames().size(); ++i) {
        const MeshAsset& a = MeshAt(static_cast<int>(i));
        out.push_back({MeshNames()[i], a.mesh, a.material.effect != MeshEffect::Burst});
    }
    return out;
}

using Key = std::tuple<long, long, long>;
Key Quantise(Vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(GameMeshes, EveryMeshIsClosedNonDegenerateAndFacesOutward) {
    for (const NamedMesh& m : AllMeshes()) {
        SCOPED_TRACE(m.name);
        const auto& v = m.mesh.vertices;
        const auto& idx = m.mesh.indices;
        ASSERT_FALSE(idx.empty());
        ASSERT_EQ(idx.size() % 3, 0u);
        // Every edge is shared by exactly one triangle running the other way: no holes and a
        // consistent winding, so back faces can be culled.
        std::map<std::pair<Key, Key>, int> edges;
        for (size_t t = 0; t < idx.size(); t += 3) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(idx[t + k], v.size());
            const Vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position,
                       c = v[idx[t + 2]].position;
            const Vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(glm::length(n), 1e-6f) << "degenerate triangle " << t / 3;
            if (m.realNormals) {
                EXPECT_NEAR(glm::length(v[idx[t]].normal), 1.0f, 1e-3f);
                EXPECT_GT(glm::dot(glm::normalize(n), v[idx[t]].normal), 0.99f)
                    << "normal disagrees with the winding of triangle " << t / 3;
            }
            const Key ka = Quantise(a), kb = Quantise(b), kc = Quantise(c);
            ++edges[{ka, kb}];
            ++edges[{kb, kc}];
            ++edges[{kc, ka}];
        }
        for (const auto& [edge, count] : edges) {
            const auto reverse = edges.find({edge.second, edge.first});
            ASSERT_NE(reverse, edges.end()) << "an open edge";
            EXPECT_EQ(reverse->second, count);
        }
    }
}

TEST(GameMeshes, TheSceneNamesAreRegisteredWithTheirMaterials) {
    RegisterGameMeshes();
    struct Case {
        const char* name;
        MeshEffect effect;
        MapStyle onMap;
        bool shadow;
    } cases[] = {{"diamond", MeshEffect::Solid, MapStyle::Dot, true},
                 {"coin", MeshEffect::Solid, MapStyle::Dot, true},
                 {"spawn", MeshEffect::Solid, MapStyle::Model, true},
                 {"diamond_burst", MeshEffect::Burst, MapStyle::Model, false},
                 {"coin_burst", MeshEffect::Burst, MapStyle::Model, false},
                 {"character0", MeshEffect::Posed, MapStyle::Model, true},
                 {"character3", MeshEffect::Posed, MapStyle::Model, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = FindMesh(c.name);
        ASSERT_GT(index, 0);
        const MeshAsset& a = MeshAt(index);
        EXPECT_EQ(a.material.effect, c.effect);
        EXPECT_EQ(a.material.onMap, c.onMap);
        EXPECT_EQ(a.material.shadow, c.shadow);
        EXPECT_EQ(static_cast<bool>(a.pose), c.effect == MeshEffect::Posed);
    }
    for (const char* unknown : {"character4", "character", "Diamond", ""})
        EXPECT_EQ(FindMesh(unknown), -1) << unknown;
    // The gem stays cheap for thousands on screen and outshines the coin; pickups cast
    // shadows of a sensible size.
    const MeshAsset& gem = MeshAt(FindMesh("diamond"));
    const size_t triangles = gem.mesh.indices.size() / 3;
    EXPECT_GE(triangles, 8u);
    EXPECT_LE(triangles, 24u);
    EXPECT_GT(gem.material.gloss, MeshAt(FindMesh("coin")).material.gloss);
    EXPECT_GT(gem.material.glow, 0.0f);
    EXPECT_GT(gem.mesh.radius, 0.2f);
    EXPECT_GT(MeshAt(FindMesh("coin")).mesh.radius, 0.2f);
}

// The average colour of a mesh's faces.
Vec3 AverageColour(const MeshData& m) {
    Vec3 sum(0.0f);
    for (const MeshVertex& v : m.vertices) sum += Vec3(v.color[0], v.color[1], v.color[2]);
    return sum / (255.0f * static_cast<float>(m.vertices.size()));
}

TEST(GameMeshes, TheFourCharactersLookDifferent) {
    // Yellow, blue, red, green: each has its own dominant colour, and the heights differ.
    const Vec3 yellow = AverageColour(MakeCharacterMesh(0));
    EXPECT_GT(yellow.x, yellow.z + 0.3f);
    EXPECT_GT(yellow.y, yellow.z + 0.3f);
    const Vec3 blue = AverageColour(MakeCharacterMesh(1));
    EXPECT_GT(blue.z, blue.x);
    const Vec3 red = AverageColour(MakeCharacterMesh(2));
    EXPECT_GT(red.x, red.y + 0.2f);
    const Vec3 green = AverageColour(MakeCharacterMesh(3));
    EXPECT_GT(green.y, green.x);
    EXPECT_GT(CharacterRigOf(1).height, CharacterRigOf(0).height + 0.3f);  // the tall one
    EXPECT_EQ(MakeCharacterMesh(-1).vertices.size(), MakeCharacterMesh(0).vertices.size());
    EXPECT_EQ(MakeCharacterMesh(99).vertices.size(), MakeCharacterMesh(0).vertices.size());
}

// Where a point of a part ends up in a pose.
Vec3 Posed(const MeshPose& pose, int part, Vec3 p) { return Vec3(pose[part] * Vec4(p, 1.0f)); }

TEST(GameMeshes, PosesFollowTheAnimationState) {
    for (int kind = 0; kind < kCharacterKinds; ++kind) {
        SCOPED_TRACE(kind);
        const CharacterRig rig = CharacterRigOf(kind);
        const Vec3 hand = rig.shoulderRight - Vec3(0, 0.4f, 0);  // a hanging arm's end
        const Vec3 foot = rig.hipRight - Vec3(0, rig.hipRight.y, 0);
        const Vec3 face = rig.neck + Vec3(0, 0.2f, 0.25f);
        MeshPose idle, idle2, run0, run1, jump, win0, win1, lose, unknown, badClock;
        PoseCharacter(kind, "Idle", 0.3f, idle);
        PoseCharacter(kind, "Idle", 0.9f, idle2);
        PoseCharacter(kind, "Running", 0.0f + 0.14f, run0);
        PoseCharacter(kind, "Running", 0.14f + 0.2856f, run1);  // half a stride later
        PoseCharacter(kind, "Jumping", 0.2f, jump);
        PoseCharacter(kind, "Winning", 0.3f, win0);
        PoseCharacter(kind, "Winning", 0.6f, win1);
        PoseCharacter(kind, "Losing", 0.5f, lose);
        PoseCharacter(kind, "Dancing", 0.3f, unknown);
        PoseCharacter(kind, "Idle", std::nanf(""), badClock);

        // Idle breathes: a small movement, hands stay down.
        EXPECT_GT(glm::length(Posed(idle, kPartHead, face) - Posed(idle2, kPartHead, face)),
                  0.001f);
        EXPECT_LT(Posed(idle, kPartArmRight, hand).y, rig.shoulderRight.y);
        // Running swings the legs: a foot moves far between two moments of the stride.
        EXPECT_GT(
            std::fabs(Posed(run0, kPartLegRight, foot).z - Posed(run1, kPartLegRight, foot).z),
            0.2f);
        // Legs swing against each other.
        EXPECT_LT(Posed(run0, kPartLegRight, foot).z * Posed(run0, kPartLegLeft, foot).z, 0.0f);
        // Jumping and winning raise the arms above the shoulders.
        EXPECT_GT(Posed(jump, kPartArmRight, hand).y, rig.shoulderRight.y);
        EXPECT_GT(Posed(jump, kPartArmLeft, rig.shoulderLeft - Vec3(0, 0.4f, 0)).y,
                  rig.shoulderLeft.y);
        EXPECT_GT(Posed(win0, kPartArmRight, hand).y, rig.shoulderRight.y);
        // Jumping tucks the knees: feet come forward and up.
        EXPECT_GT(Posed(jump, kPartLegRight, foot).y, 0.1f);
        // Winning hops.
        EXPECT_NE(Posed(win0, kPartBody, rig.neck).y, Posed(win1, kPartBody, rig.neck).y);
        // Losing hangs the head: the face is lower than when idle.
        EXPECT_LT(Posed(lose, kPartHead, face).y, Posed(idle, kPartHead, face).y - 0.05f);
        // Unknown states stand idle; a broken clock still gives a finite pose.
        EXPECT_EQ(Posed(unknown, kPartArmRight, hand), Posed(idle, kPartArmRight, hand));
        for (int p = 0; p < kCharacterParts; ++p)
            EXPECT_TRUE(std::isfinite(Posed(badClock, p, face).y));
    }
}

}  // namespace
}  // namespace glint
