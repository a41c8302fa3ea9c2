// The game's models other than the characters and props: the gem, the coin, the start pad and
// the two pickup bursts, each registered with its material; and the registration of every game
// mesh.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/render/mesh_library.h"
#include "game/art/art.h"
#include "game/art/characters.h"

namespace glint {

namespace {

constexpr float kPi = 3.14159265358979323846f;

MeshData MakeDiamondMesh() {
    // A six-sided brilliant: a flat table, a crown of six facets, a pavilion down to a point.
    // 22 triangles, so thousands stay cheap to draw.
    MeshData m;
    MeshBuilder b(m);
    constexpr int kSides = 6;
    const float girdleR = 0.42f, tableR = 0.24f, crownY = 0.2f, culetY = -0.42f;
    auto at = [](float r, float y, int i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSides;
        return Vec3(std::sin(a) * r, y, std::cos(a) * r);
    };
    for (int i = 0; i < kSides; ++i) {
        b.SetColor(i % 2 ? Hex(0xffffff) : Hex(0xd8f4ff));
        b.Quad(at(girdleR, 0, i), at(girdleR, 0, i + 1), at(tableR, crownY, i + 1),
               at(tableR, crownY, i));
        b.SetColor(i % 2 ? Hex(0xb8dcea) : Hex(0x9ccfe0));
        b.Tri(at(girdleR, 0, i + 1), at(girdleR, 0, i), Vec3(0, culetY, 0));
    }
    b.SetColor(Hex(0xffffff));
    b.Polygon({at(tableR, crownY, 0), at(tableR, crownY, 1), at(tableR, crownY, 2),
               at(tableR, crownY, 3), at(tableR, crownY, 4), at(tableR, crownY, 5)});
    m.radius = girdleR;
    return m;
}

MeshData MakeCoinMesh() {
    // A disc facing +z and -z with a raised rim and a recessed centre, 16 sides.
    MeshData m;
    MeshBuilder b(m);
    constexpr int kSides = 16;
    const float r = 0.4f, inner = 0.29f, half = 0.055f, recess = 0.035f;
    auto at = [](float rad, float z, int i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSides;
        return Vec3(std::cos(a) * rad, std::sin(a) * rad, z);
    };
    for (int i = 0; i < kSides; ++i) {
        b.SetColor(Hex(0xd9a520));  // edge
        b.Quad(at(r, -half, i), at(r, -half, i + 1), at(r, half, i + 1), at(r, half, i));
        for (float side : {1.0f, -1.0f}) {
            // Rim face, the inner wall down to the recess, the recessed centre; the back is the
            // front mirrored (z turned over, so the winding turns over too).
            auto face = [&](std::vector<Vec3> p) {
                if (side < 0) {
                    for (Vec3& q : p) q.z = -q.z;
                    std::reverse(p.begin(), p.end());
                }
                b.Polygon(p);
            };
            b.SetColor(Hex(0xfff2b0));
            face({at(r, half, i), at(r, half, i + 1), at(inner, half, i + 1), at(inner, half, i)});
            b.SetColor(Hex(0xc99a1c));
            face({at(inner, half, i), at(inner, half, i + 1), at(inner, recess, i + 1),
                  at(inner, recess, i)});
            b.SetColor(Hex(0xf2cf5a));
            face({Vec3(0, 0, recess), at(inner, recess, i), at(inner, recess, i + 1)});
        }
    }
    m.radius = r * 0.8f;
    return m;
}

MeshData MakeSpawnMesh() {
    // A start pad set into the floor: a bevelled slate disc, a gilded ring round a lighter
    // centre, and a gilded chevron pointing forward (+z).
    MeshData m;
    MeshBuilder b(m);
    constexpr int kSides = 24;
    b.SetColor(Hex(0x46546b));
    b.Cylinder({0, 0, 0}, 0.8f, 0.74f, 0.04f, kSides);
    b.SetColor(Hex(0xf2c14e));
    b.Cylinder({0, 0.04f, 0}, 0.66f, 0.64f, 0.016f, kSides);
    b.SetColor(Hex(0x6f8099));
    b.Cylinder({0, 0.04f, 0}, 0.55f, 0.53f, 0.024f, kSides);
    b.SetColor(Hex(0xf2c14e));
    for (float side : {-1.0f, 1.0f}) {
        const float turn = side * 0.75f;
        b.SetPlacement(glm::translate(glm::mat4(1.0f), Vec3(side * 0.11f, 0.064f, 0.05f)) *
                       glm::rotate(glm::mat4(1.0f), turn, Vec3(0, 1, 0)));
        b.Box({0, 0.008f, 0}, {0.045f, 0.008f, 0.19f});
    }
    b.SetPlacement(glm::mat4(1.0f));
    m.radius = 0.8f;
    return m;
}

MeshData MakeBurstMesh(bool coin) {
    // 20 shards (tetrahedra), each placed at the origin; the vertex shader flies them out
    // along the direction held in the vertex normal and fades them.
    MeshData m;
    constexpr int kShards = 20;
    for (int i = 0; i < kShards; ++i) {
        // Directions spread over the upper half sphere by a golden-angle spiral.
        const float t = (static_cast<float>(i) + 0.5f) / kShards;
        const float y = 0.15f + 0.85f * t;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float a = static_cast<float>(i) * 2.39996323f;
        const Vec3 dir(std::cos(a) * ring, y, std::sin(a) * ring);
        const float s = coin ? 0.09f : 0.08f;
        const Vec3 p0(0, s, 0), p1(-s, -s * 0.6f, s * 0.6f), p2(s, -s * 0.6f, s * 0.6f),
            p3(0, -s * 0.6f, -s);
        const Vec3 faces[4][3] = {{p0, p1, p2}, {p0, p2, p3}, {p0, p3, p1}, {p1, p3, p2}};
        Rgb c = coin ? (i % 3 ? Hex(0xffd34d) : Hex(0xfff6c8))
                     : (i % 3 ? Hex(0x7deeff) : Hex(0xffffff));
        for (auto& f : faces) {
            const auto base = static_cast<uint16_t>(m.vertices.size());
            for (Vec3 p : f) {
                MeshVertex v;
                v.position = p;
                v.normal = dir;  // flight direction, not a surface normal
                v.color[0] = c.r;
                v.color[1] = c.g;
                v.color[2] = c.b;
                v.part = t;  // a per-shard speed factor
                m.vertices.push_back(v);
            }
            m.indices.insert(m.indices.end(), {base, static_cast<uint16_t>(base + 1),
                                               static_cast<uint16_t>(base + 2)});
        }
    }
    m.radius = 0.0f;
    return m;
}

// A solid mesh with its highlight (strength, sharpness), inner glow and look on the minimap.
MeshMaker Solid(MeshData (*make)(), float gloss, float sharpness, float glow, MapStyle onMap) {
    return [=] {
        MeshAsset a;
        a.mesh = make();
        a.material.gloss = gloss;
        a.material.sharpness = sharpness;
        a.material.glow = glow;
        a.material.onMap = onMap;
        return a;
    };
}

}  // namespace

void RegisterGameMeshes() {
    // Pickups glint and show as dots on the minimap; the gem glows a little from inside.
    RegisterMesh("diamond", Solid(MakeDiamondMesh, 1.3f, 48.0f, 0.3f, MapStyle::Dot));
    RegisterMesh("coin", Solid(MakeCoinMesh, 0.8f, 32.0f, 0.0f, MapStyle::Dot));
    RegisterMesh("spawn", Solid(MakeSpawnMesh, 0.45f, 28.0f, 0.12f, MapStyle::Model));
    for (bool coin : {false, true})
        RegisterMesh(coin ? "coin_burst" : "diamond_burst", [coin] {
            MeshAsset a;
            a.mesh = MakeBurstMesh(coin);
            a.material.effect = MeshEffect::Burst;
            a.material.shadow = false;
            a.material.burstSeconds = 1.5f;
            return a;
        });
    for (int kind = 0; kind < kCharacterKinds; ++kind)
        RegisterMesh("character" + std::to_string(kind), [kind] {
            MeshAsset a;
            a.mesh = MakeCharacterMesh(kind);
            a.material.effect = MeshEffect::Posed;
            a.material.gloss = 0.18f;
            a.material.sharpness = 24.0f;
            a.pose = [kind](std::string_view state, float time, MeshPose& out) {
                PoseCharacter(kind, state, time, out);
            };
            return a;
        });
    RegisterPropMeshes();
}

}  // namespace glint
