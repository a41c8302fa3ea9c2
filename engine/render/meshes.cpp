/*
 * Builds low-poly models as vertex and index lists, and computes the matrices that pose the
 * characters. Except for the burst, shapes go through a Builder, which appends flat-coloured
 * triangles to the mesh it was given. Its colour, part and placement are sticky, so the order of
 * calls matters: a shape takes whatever was set last. CharacterRigOf ties mesh and pose together:
 * MakeCharacterMesh hangs limbs from the rig's joints and tags vertices with a part number, and
 * PoseCharacter returns one matrix per part that turns about those same joints, so both need the
 * same kind.
 */
#include "engine/render/meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace glint {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg = kPi / 180.0f;

struct Rgb {
    uint8_t r, g, b;
};
// Splits 0xRRGGBB by letting each cast keep the low byte: 0xffd23f gives 255, 210, 63. Bits above
// the lowest 24 are dropped.
Rgb Hex(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// Appends flat-shaded faces: every face has its own vertices and its own normal, which gives
// the clean faceted look.
class Builder {
public:
    explicit Builder(MeshData& m) : m_(m) {}
    void SetColor(Rgb c) { color_ = c; }
    void SetPart(int part) { part_ = static_cast<float>(part); }
    // Applied to every point added from now on (a part's own placement in the model).
    void SetPlacement(const glm::mat4& m) { placement_ = m; }

    void Tri(Vec3 a, Vec3 b, Vec3 c) { Polygon({a, b, c}); }
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) { Polygon({a, b, c, d}); }
    // A convex planar polygon, counter-clockwise seen from outside.
    void Polygon(std::initializer_list<Vec3> points) {
        std::vector<Vec3> p;
        // Placed first, so the normal below comes from the final points and turns with the
        // placement. At least three points are needed, as p[2] is read unchecked.
        for (Vec3 q : points) p.push_back(Vec3(placement_ * Vec4(q, 1.0f)));
        Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        // Adds up the cross products of the whole fan, whose length is twice the area, so one thin
        // corner does not decide the normal. For a triangle the loop does not run.
        for (size_t i = 3; i < p.size(); ++i) n += glm::cross(p[i - 1] - p[0], p[i] - p[0]);
        const float len = glm::length(n);
        // Collapsed faces, such as a triangle with two equal corners, have no direction to
        // normalise; they add neither vertices nor indices.
        if (len < 1e-9f) return;
        n /= len;
        // Indices are 16 bits wide, so one mesh can address at most 65536 vertices; beyond that
        // the cast wraps and faces would use earlier vertices. Corners are not shared between
        // faces: a box alone takes 24.
        const auto base = static_cast<uint16_t>(m_.vertices.size());
        for (Vec3 q : p) {
            MeshVertex v;
            v.position = q;
            v.normal = n;
            v.color[0] = color_.r;
            v.color[1] = color_.g;
            v.color[2] = color_.b;
            v.part = part_;
            m_.vertices.push_back(v);
        }
        // Fans out from the first corner and keeps the winding: a quad gives 0,1,2 and 0,2,3, and
        // n corners give n - 2 triangles.
        for (size_t i = 2; i < p.size(); ++i) {
            m_.indices.push_back(base);
            m_.indices.push_back(static_cast<uint16_t>(base + i - 1));
            m_.indices.push_back(static_cast<uint16_t>(base + i));
        }
    }

    void Box(Vec3 center, Vec3 half) {
        const Vec3 c = center, h = half;
        // Arguments are signs: P(1, -1, 1) is the corner at +x, -y, +z. The corner order of each
        // face below decides which way its normal points.
        auto P = [&](float x, float y, float z) { return c + Vec3(x * h.x, y * h.y, z * h.z); };
        Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));      // +z
        Quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1));  // -z
        Quad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1));      // +x
        Quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1));  // -x
        Quad(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1));      // +y
        Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1));  // -y
    }

    // A faceted ellipsoid: `slices` around the vertical axis, `stacks` from pole to pole.
    void Ellipsoid(Vec3 center, Vec3 radii, int slices, int stacks) {
        // Stack 0 is the top pole; slice 0 lies towards +z and rising slices turn towards +x. With
        // that direction a, d, c, b runs counter-clockwise from outside.
        auto P = [&](int stack, int slice) {
            const float th = kPi * static_cast<float>(stack) / static_cast<float>(stacks);
            const float ph = 2.0f * kPi * static_cast<float>(slice) / static_cast<float>(slices);
            return center + Vec3(std::sin(th) * std::sin(ph) * radii.x, std::cos(th) * radii.y,
                                 std::sin(th) * std::cos(ph) * radii.z);
        };
        for (int st = 0; st < stacks; ++st)
            for (int sl = 0; sl < slices; ++sl) {
                const Vec3 a = P(st, sl), b = P(st, sl + 1), c = P(st + 1, sl + 1),
                           d = P(st + 1, sl);
                // At the poles one edge of the quad shrinks to a point (a meets b at the top, c
                // meets d at the bottom), so a triangle is enough. The total is 2 * slices *
                // (stacks - 1) triangles: 6 by 4 gives 36. At least two stacks are needed to get a
                // solid.
                if (st == 0) {
                    Tri(a, d, c);
                } else if (st == stacks - 1) {
                    Tri(a, d, b);
                } else {
                    Quad(a, d, c, b);
                }
            }
    }

    // A closed cylinder (or frustum) along y from `bottom` up `height`.
    void Cylinder(Vec3 bottom, float rBottom, float rTop, float height, int sides,
                  float angleOffset = 0.0f) {
        auto ring = [&](float r, float y, int i) {
            const float a =
                2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides) + angleOffset;
            return bottom + Vec3(std::sin(a) * r, y, std::cos(a) * r);
        };
        for (int i = 0; i < sides; ++i) {
            const Vec3 b0 = ring(rBottom, 0, i), b1 = ring(rBottom, 0, i + 1);
            const Vec3 t0 = ring(rTop, height, i), t1 = ring(rTop, height, i + 1);
            // A zero top radius makes a cone: t0 and t1 coincide, the sides become triangles and
            // no top cap is added.
            if (rTop <= 0.0f) {
                Tri(b0, b1, t0);
            } else {
                Quad(b0, b1, t1, t0);
            }
        }
        std::vector<Vec3> bottomCap, topCap;
        // Walked backwards so that the cap faces down; the rising order used for the top is
        // counter-clockwise only when seen from above.
        for (int i = sides - 1; i >= 0; --i) bottomCap.push_back(ring(rBottom, 0, i));
        for (int i = 0; i < sides; ++i) topCap.push_back(ring(rTop, height, i));
        Fan(bottomCap);
        if (rTop > 0.0f) Fan(topCap);
    }

    void Fan(const std::vector<Vec3>& p) {
        // Polygon() takes an initializer list; caps are built triangle by triangle around
        // the centre so any side count works.
        Vec3 c(0.0f);
        for (Vec3 q : p) c += q;
        c /= static_cast<float>(p.size());
        for (size_t i = 0; i < p.size(); ++i) Tri(c, p[i], p[(i + 1) % p.size()]);
    }

private:
    MeshData& m_;
    Rgb color_{255, 255, 255};
    float part_ = 0.0f;
    // Callers that set a placement put the identity back afterwards, or later shapes would be
    // moved too.
    glm::mat4 placement_{1.0f};
};

glm::mat4 Translate(Vec3 v) { return glm::translate(glm::mat4(1.0f), v); }
glm::mat4 RotX(float deg) { return glm::rotate(glm::mat4(1.0f), deg * kDeg, kRight); }
glm::mat4 RotZ(float deg) { return glm::rotate(glm::mat4(1.0f), deg * kDeg, kForward); }
// Read right to left: moves the pivot to the origin, applies m, moves back. With a rotation or
// scale as m the pivot itself stays put, which is what a joint needs.
glm::mat4 About(Vec3 pivot, const glm::mat4& m) { return Translate(pivot) * m * Translate(-pivot); }

// Eyes on a head whose front surface is at z = `front`, centred at height `y`.
void Eyes(Builder& b, float y, float front, float spacing, float size, int part) {
    // The part stays set after the call, and so does the dark pupil colour; a caller may go on
    // adding to the same part but must choose its own colour.
    b.SetPart(part);
    for (float side : {-1.0f, 1.0f}) {
        b.SetColor(Hex(0xffffff));
        b.Ellipsoid({side * spacing, y, front - size * 0.3f}, Vec3(size, size * 1.2f, size * 0.6f),
                    6, 4);
        b.SetColor(Hex(0x1d2433));
        // The pupil has to stand out in front of the white or it would be hidden. The white ends
        // at front + 0.3 * size, the pupil at front + 0.5 * size: for front 0.26 and size 0.055
        // that is 0.2765 against 0.2875.
        b.Ellipsoid({side * spacing, y - size * 0.1f, front + size * 0.15f},
                    Vec3(size * 0.55f, size * 0.7f, size * 0.35f), 6, 4);
    }
}

}  // namespace

MeshKind ClassifyMesh(std::string_view name, int* characterIndex) {
    if (name == "diamond") return MeshKind::Diamond;
    if (name == "coin") return MeshKind::Coin;
    if (name == "spawn") return MeshKind::Spawn;
    if (name == "diamond_burst") return MeshKind::DiamondBurst;
    if (name == "coin_burst") return MeshKind::CoinBurst;
    constexpr std::string_view kChar = "character";
    // Exactly one character may follow the prefix: "character3" gives 3, while "character",
    // "character4" and "character12" are Unknown. Characters below '0' come out negative and fail
    // the range check. The index is written only on a match, so the caller's value is otherwise
    // untouched.
    if (name.size() == kChar.size() + 1 && name.substr(0, kChar.size()) == kChar) {
        const int k = name.back() - '0';
        if (k >= 0 && k < kCharacterKinds) {
            if (characterIndex) *characterIndex = k;
            return MeshKind::Character;
        }
    }
    return MeshKind::Unknown;
}

MeshData MakeDiamondMesh() {
    // A six-sided brilliant: a flat table, a crown of six facets, a pavilion down to a point.
    // 22 triangles, so thousands stay cheap to draw.
    MeshData m;
    Builder b(m);
    constexpr int kSides = 6;
    const float girdleR = 0.42f, tableR = 0.24f, crownY = 0.2f, culetY = -0.42f;
    auto at = [](float r, float y, int i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSides;
        return Vec3(std::sin(a) * r, y, std::cos(a) * r);
    };
    // The upper and lower facet of a side share the girdle edge; the lower one takes i + 1 before
    // i because it faces down. The count is 12 crown, 6 pavilion and 4 table triangles.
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
    Builder b(m);
    constexpr int kSides = 16;
    const float r = 0.4f, inner = 0.29f, half = 0.055f, recess = 0.035f;
    auto at = [](float rad, float z, int i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSides;
        return Vec3(std::cos(a) * rad, std::sin(a) * rad, z);
    };
    // Angles rise counter-clockwise as seen from +z, so the back faces swap i and i + 1 to face
    // -z. Each step adds 2 edge triangles and 5 per side, 12 * 16 = 192 in all.
    for (int i = 0; i < kSides; ++i) {
        b.SetColor(Hex(0xd9a520));  // edge
        b.Quad(at(r, -half, i), at(r, -half, i + 1), at(r, half, i + 1), at(r, half, i));
        for (float side : {1.0f, -1.0f}) {
            // Rim face, the inner wall down to the recess, the recessed centre.
            const bool front = side > 0;
            b.SetColor(Hex(0xfff2b0));
            if (front) {
                b.Quad(at(r, half, i), at(r, half, i + 1), at(inner, half, i + 1),
                       at(inner, half, i));
            } else {
                b.Quad(at(r, -half, i + 1), at(r, -half, i), at(inner, -half, i),
                       at(inner, -half, i + 1));
            }
            b.SetColor(Hex(0xc99a1c));
            if (front) {
                b.Quad(at(inner, half, i), at(inner, half, i + 1), at(inner, recess, i + 1),
                       at(inner, recess, i));
            } else {
                b.Quad(at(inner, -half, i + 1), at(inner, -half, i), at(inner, -recess, i),
                       at(inner, -recess, i + 1));
            }
            b.SetColor(Hex(0xf2cf5a));
            if (front) {
                b.Tri(Vec3(0, 0, recess), at(inner, recess, i), at(inner, recess, i + 1));
            } else {
                b.Tri(Vec3(0, 0, -recess), at(inner, -recess, i + 1), at(inner, -recess, i));
            }
        }
    }
    m.radius = r * 0.8f;
    return m;
}

MeshData MakeSpawnMesh() {
    // A thin flat ring with an arrow inside pointing forward (+z).
    MeshData m;
    Builder b(m);
    constexpr int kSides = 24;
    const float outer = 0.75f, inner = 0.58f, h = 0.03f;
    auto at = [](float rad, float y, int i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSides;
        return Vec3(std::sin(a) * rad, y, std::cos(a) * rad);
    };
    // Four quads per step: top, underside, outer wall, inner wall. The underside and inner wall
    // swap i and i + 1 so that they face down and towards the axis.
    for (int i = 0; i < kSides; ++i) {
        b.SetColor(Hex(0xffffff));
        b.Quad(at(outer, h, i), at(outer, h, i + 1), at(inner, h, i + 1), at(inner, h, i));
        b.SetColor(Hex(0xd0d0d0));
        b.Quad(at(outer, 0, i + 1), at(outer, 0, i), at(inner, 0, i), at(inner, 0, i + 1));
        b.Quad(at(outer, 0, i), at(outer, 0, i + 1), at(outer, h, i + 1), at(outer, h, i));
        b.Quad(at(inner, 0, i + 1), at(inner, 0, i), at(inner, h, i), at(inner, h, i + 1));
    }
    // The arrow: a flat triangular prism.
    const Vec3 tip(0, 0, 0.4f), l(-0.25f, 0, -0.15f), r(0.25f, 0, -0.15f);
    // Lifts the outline by the ring's thickness, so arrow and ring share the same top and bottom
    // heights.
    const Vec3 up(0, h, 0);
    b.SetColor(Hex(0xffffff));
    b.Tri(tip + up, r + up, l + up);
    b.Tri(tip, l, r);
    b.Quad(l, tip, tip + up, l + up);
    b.Quad(tip, r, r + up, tip + up);
    b.Quad(r, l, l + up, r + up);
    m.radius = outer;
    return m;
}

MeshData MakeBoxMesh() {
    MeshData m;
    Builder b(m);
    b.Box(Vec3(0.0f), Vec3(0.5f));
    m.radius = 0.5f;
    return m;
}

MeshData MakePlaceholderMesh() {
    MeshData m;
    Builder b(m);
    // The centre height equals the half size, so the cube stands on y = 0 instead of being centred
    // on the origin like the arena box.
    b.Box(Vec3(0, 0.25f, 0), Vec3(0.25f));
    m.radius = 0.3f;
    return m;
}

MeshData MakeBurstMesh(bool coin) {
    // 20 shards (tetrahedra), each placed at the origin; the vertex shader flies them out
    // along the direction held in the vertex normal and fades them.
    MeshData m;
    // The vertices are written directly, since Builder would put the face normal where the flight
    // direction has to go. 20 shards of 4 faces give 240 vertices, none shared.
    constexpr int kShards = 20;
    for (int i = 0; i < kShards; ++i) {
        // Directions spread over the upper half sphere by a golden-angle spiral.
        const float t = (static_cast<float>(i) + 0.5f) / kShards;
        // Height runs from about 0.17 for the first shard to 0.98 for the last, so none flies
        // level or downward. The ring radius makes dir a unit vector; the max guards the root
        // against a negative rounding result.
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
                // Runs from 0.025 to 0.975 and is the same t that sets the height, so steeper
                // shards carry the larger factor. Here part is not a CharacterPart index.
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

// ---- Characters ----------------------------------------------------------------------------

CharacterRig CharacterRigOf(int kind) {
    // Values are in the order neck, left and right shoulder, left and right hip, height; left is
    // -x. Kind 0 and out-of-range kinds take the default, matching the fallback in
    // MakeCharacterMesh. Only the limbs there follow these joints; heads and torsos use fixed
    // coordinates and have to be moved by hand.
    switch (kind) {
        case 1:  // tall, thin, with a hat
            return {{0, 1.3f, 0},      {-0.34f, 1.22f, 0}, {0.34f, 1.22f, 0},
                    {-0.14f, 0.6f, 0}, {0.14f, 0.6f, 0},   2.1f};
        case 2:  // red, with ears
            return {{0, 1.02f, 0},      {-0.36f, 0.85f, 0}, {0.36f, 0.85f, 0},
                    {-0.17f, 0.38f, 0}, {0.17f, 0.38f, 0},  1.8f};
        case 3:  // robot
            return {{0, 1.17f, 0},      {-0.44f, 1.08f, 0}, {0.44f, 1.08f, 0},
                    {-0.18f, 0.52f, 0}, {0.18f, 0.52f, 0},  1.95f};
        default:  // round and yellow
            return {{0, 1.0f, 0},      {-0.42f, 0.7f, 0}, {0.42f, 0.7f, 0},
                    {-0.16f, 0.3f, 0}, {0.16f, 0.3f, 0},  1.5f};
    }
}

MeshData MakeCharacterMesh(int kind) {
    if (kind < 0 || kind >= kCharacterKinds) kind = 0;
    MeshData m;
    Builder b(m);
    const CharacterRig rig = CharacterRigOf(kind);
    // Arms hang down from the shoulders and legs from the hips: each limb is built along -y
    // from its joint, so a pose turns it about the joint.
    auto limb = [&](int part, Vec3 joint, float length, float radius, Rgb color, Rgb endColor,
                    float endSize) {
        // The cylinder starts at the far end and grows up to the joint, slightly wider at the top.
        // The ball closes the far end as a hand or an ankle.
        b.SetPart(part);
        b.SetColor(color);
        b.Cylinder(joint - Vec3(0, length, 0), radius * 0.9f, radius, length, 6);
        b.SetColor(endColor);
        b.Ellipsoid(joint - Vec3(0, length, 0), Vec3(endSize), 6, 4);
    };
    auto foot = [&](int part, Vec3 hip, float length, Rgb color, Vec3 half) {
        b.SetPart(part);
        b.SetColor(color);
        // Takes only x from the hip: the centre height equals the half height, which puts the sole
        // at y = 0. The forward shift makes toes: with half.z = 0.14 the box spans z from -0.084
        // to 0.196. It shares the leg's part, so it swings about the hip.
        b.Box(Vec3(hip.x, half.y, half.z * 0.4f), half);
        (void)length;
    };
    switch (kind) {
        case 0: {
            const Rgb yellow = Hex(0xffd23f), orange = Hex(0xff8c1a);
            b.SetPart(kPartBody);
            b.SetColor(yellow);
            b.Ellipsoid({0, 0.68f, 0}, {0.46f, 0.44f, 0.42f}, 10, 7);
            b.SetColor(Hex(0xfff1b8));
            b.Ellipsoid({0, 0.6f, 0.2f}, {0.3f, 0.28f, 0.24f}, 8, 5);  // belly
            b.SetPart(kPartHead);
            b.SetColor(yellow);
            b.Ellipsoid({0, 1.18f, 0}, {0.3f, 0.28f, 0.28f}, 10, 6);
            b.SetColor(Hex(0xff9f1c));  // little tuft
            b.Cylinder({0, 1.4f, 0}, 0.07f, 0.0f, 0.14f, 5);
            b.SetColor(orange);  // beak
            // The cone is built upright on the pivot, then tipped a quarter turn about its base
            // centre. The placement is reset right after, or the eyes and limbs would be turned as
            // well.
            b.SetPlacement(About({0, 1.12f, 0.26f}, RotX(90.0f)));
            b.Cylinder({0, 1.12f, 0.26f}, 0.08f, 0.0f, 0.14f, 4);
            b.SetPlacement(glm::mat4(1.0f));
            Eyes(b, 1.24f, 0.26f, 0.12f, 0.055f, kPartHead);
            for (int side : {0, 1}) {
                const Vec3 sh = side ? rig.shoulderRight : rig.shoulderLeft;
                b.SetPart(side ? kPartArmRight : kPartArmLeft);
                b.SetColor(Hex(0xf5c02a));  // wings
                // This kind has no arm limb; the wing itself is the arm part. Its centre is 0.17
                // below the shoulder and its half height 0.22, so it covers the joint and stays
                // attached while it turns.
                b.Ellipsoid(sh + Vec3(side ? 0.04f : -0.04f, -0.17f, 0), {0.09f, 0.22f, 0.16f}, 6,
                            4);
                limb(side ? kPartLegRight : kPartLegLeft, side ? rig.hipRight : rig.hipLeft, 0.24f,
                     0.05f, orange, orange, 0.05f);
                foot(side ? kPartLegRight : kPartLegLeft, side ? rig.hipRight : rig.hipLeft, 0.3f,
                     orange, {0.09f, 0.04f, 0.14f});
            }
            break;
        }
        case 1: {
            const Rgb blue = Hex(0x3a7bfd), navy = Hex(0x1f3b8c), skin = Hex(0xffd9b8);
            b.SetPart(kPartBody);
            b.SetColor(blue);
            // Without an offset a corner of the eight sides would point at +z; half a step, kPi /
            // 8, turns a flat face to the front.
            b.Cylinder({0, 0.58f, 0}, 0.24f, 0.29f, 0.7f, 8, kPi / 8);
            b.SetColor(Hex(0xffffff));  // collar
            b.Cylinder({0, 1.24f, 0}, 0.2f, 0.16f, 0.07f, 8, kPi / 8);
            b.SetPart(kPartHead);
            b.SetColor(skin);
            b.Ellipsoid({0, 1.52f, 0}, {0.24f, 0.26f, 0.24f}, 10, 6);
            b.SetColor(navy);  // top hat: brim, crown, band
            b.Cylinder({0, 1.7f, 0}, 0.36f, 0.36f, 0.05f, 12);
            b.Cylinder({0, 1.75f, 0}, 0.2f, 0.22f, 0.33f, 10);
            b.SetColor(Hex(0xffc93c));
            // Slightly wider than the crown, which measures about 0.2 to 0.205 over this height,
            // and with the same ten sides, so the band shows all round.
            b.Cylinder({0, 1.76f, 0}, 0.215f, 0.215f, 0.07f, 10);
            Eyes(b, 1.54f, 0.23f, 0.09f, 0.05f, kPartHead);
            // Eyes left the part on kPartHead, so the mouth moves with the head.
            b.SetColor(Hex(0xe07a5f));
            b.Box({0, 1.42f, 0.22f}, {0.06f, 0.018f, 0.02f});  // mouth
            for (int side : {0, 1}) {
                limb(side ? kPartArmRight : kPartArmLeft,
                     side ? rig.shoulderRight : rig.shoulderLeft, 0.55f, 0.07f, blue, skin, 0.08f);
                limb(side ? kPartLegRight : kPartLegLeft, side ? rig.hipRight : rig.hipLeft, 0.56f,
                     0.09f, navy, navy, 0.06f);
                foot(side ? kPartLegRight : kPartLegLeft, side ? rig.hipRight : rig.hipLeft, 0.6f,
                     Hex(0x2b2d42), {0.1f, 0.05f, 0.16f});
            }
            break;
        }
        case 2: {
            const Rgb red = Hex(0xe63946), dark = Hex(0xa4161a), cream = Hex(0xfff1e6);
            b.SetPart(kPartBody);
            b.SetColor(red);
            b.Ellipsoid({0, 0.7f, 0}, {0.36f, 0.38f, 0.32f}, 10, 6);
            b.SetColor(cream);
            b.Ellipsoid({0, 0.66f, 0.16f}, {0.22f, 0.25f, 0.2f}, 8, 5);
            b.SetPart(kPartHead);
            b.SetColor(red);
            b.Ellipsoid({0, 1.28f, 0}, {0.34f, 0.3f, 0.3f}, 10, 6);
            b.SetColor(cream);  // muzzle
            b.Ellipsoid({0, 1.2f, 0.2f}, {0.16f, 0.11f, 0.12f}, 8, 4);
            b.SetColor(Hex(0x3d0c11));  // nose
            b.Ellipsoid({0, 1.25f, 0.32f}, {0.045f, 0.035f, 0.03f}, 6, 3);
            for (float side : {-1.0f, 1.0f}) {  // pointed ears, tilted outward
                const Vec3 base(side * 0.2f, 1.48f, 0);
                // The sign of side mirrors the tilt. Each cone is built at its base point, so
                // turning about that point keeps it on the head.
                b.SetPlacement(About(base, RotZ(-side * 18.0f)));
                b.SetColor(dark);
                b.Cylinder(base, 0.12f, 0.0f, 0.3f, 4, kPi / 4);
                b.SetPlacement(glm::mat4(1.0f));
            }
            Eyes(b, 1.34f, 0.27f, 0.12f, 0.055f, kPartHead);
            for (int side : {0, 1}) {
                limb(side ? kPartArmRight : kPartArmLeft,
                     side ? rig.shoulderRight : rig.shoulderLeft, 0.34f, 0.07f, red, cream, 0.08f);
                limb(side ? kPartLegRight : kPartLegLeft, side ? rig.hipRight : rig.hipLeft, 0.32f,
                     0.09f, dark, dark, 0.05f);
                foot(side ? kPartLegRight : kPartLegLeft, side ? rig.hipRight : rig.hipLeft, 0.38f,
                     cream, {0.1f, 0.05f, 0.15f});
            }
            break;
        }
        case 3: {
            const Rgb green = Hex(0x43c467), grey = Hex(0xb8c4cc), dark = Hex(0x3b4a54);
            b.SetPart(kPartBody);
            b.SetColor(green);
            b.Box({0, 0.85f, 0}, {0.35f, 0.3f, 0.24f});
            b.SetColor(Hex(0xfcbf49));  // chest light
            b.Box({0, 0.92f, 0.245f}, {0.12f, 0.08f, 0.02f});
            b.SetColor(dark);
            b.Box({0, 0.54f, 0}, {0.26f, 0.04f, 0.18f});  // waist
            b.SetPart(kPartHead);
            b.SetColor(grey);
            b.Box({0, 1.4f, 0}, {0.26f, 0.22f, 0.22f});
            b.SetColor(dark);  // visor
            // Details are layered by depth so that none is buried: the head's front is at z =
            // 0.22, the visor's at 0.245, the eyes' at 0.262.
            b.Box({0, 1.42f, 0.225f}, {0.2f, 0.09f, 0.02f});
            b.SetColor(Hex(0x4df0ff));  // eyes
            b.Box({-0.09f, 1.42f, 0.25f}, {0.045f, 0.04f, 0.012f});
            b.Box({0.09f, 1.42f, 0.25f}, {0.045f, 0.04f, 0.012f});
            b.SetColor(dark);  // antenna
            b.Cylinder({0, 1.62f, 0}, 0.025f, 0.025f, 0.2f, 5);
            b.SetColor(Hex(0xff4d4d));
            b.Ellipsoid({0, 1.86f, 0}, Vec3(0.06f), 6, 4);
            for (int side : {0, 1}) {
                const Vec3 sh = side ? rig.shoulderRight : rig.shoulderLeft;
                b.SetPart(side ? kPartArmRight : kPartArmLeft);
                b.SetColor(grey);
                // The half height equals the drop of the centre, so the top of the arm sits
                // exactly on the joint. The hand begins 0.41 below it, before the arm ends at
                // 0.44, which leaves no gap.
                b.Box(sh + Vec3(0, -0.22f, 0), {0.07f, 0.22f, 0.08f});
                b.SetColor(green);
                b.Box(sh + Vec3(0, -0.47f, 0), {0.09f, 0.06f, 0.09f});
                b.SetPart(side ? kPartLegRight : kPartLegLeft);
                const Vec3 hip = side ? rig.hipRight : rig.hipLeft;
                b.SetColor(dark);
                b.Box(hip + Vec3(0, -0.24f, 0), {0.08f, 0.24f, 0.09f});
                b.SetColor(green);
                b.Box({hip.x, 0.05f, 0.04f}, {0.11f, 0.05f, 0.15f});
            }
            break;
        }
    }
    m.radius = 0.45f;
    return m;
}

void PoseCharacter(int kind, std::string_view state, float t, CharacterPose& out) {
    const CharacterRig rig = CharacterRigOf(kind);
    // NaN fails every ordered comparison, so the negated test catches it together with negative
    // values; positive infinity needs the second check.
    if (!(t >= 0.0f) || !std::isfinite(t)) t = 0.0f;  // a bad clock poses the first frame
    float bob = 0.0f, lean = 0.0f, breathe = 1.0f, headPitch = 0.0f;
    float armRaise = 8.0f, armSwingL = 0.0f, armSwingR = 0.0f;
    float legSwingL = 0.0f, legSwingR = 0.0f;
    if (state == "Running") {
        // One stride lasts 2 * pi / 11, about 0.57 s, and each arm swings with the opposite leg.
        // The bob uses the cosine, so the body is highest as the legs pass and lowest when they
        // are spread, twice per stride.
        const float s = std::sin(t * 11.0f);
        legSwingL = -38.0f * s;
        legSwingR = 38.0f * s;
        armSwingL = 40.0f * s;
        armSwingR = -40.0f * s;
        armRaise = 14.0f;
        bob = 0.07f * std::fabs(std::cos(t * 11.0f));
        lean = 10.0f;
    } else if (state == "Jumping") {
        armRaise = 150.0f;
        armSwingL = armSwingR = -10.0f;
        legSwingL = legSwingR = -55.0f;  // knees tucked: feet forward and up
        bob = 0.12f;
        breathe = 1.04f;
    } else if (state == "Winning") {
        // Arms wave between 130 and 160 degrees, where 0 hangs straight down. The hop and the leg
        // angle use the same |sin|, so they rise and fall together.
        armRaise = 145.0f + 15.0f * std::sin(t * 12.0f);
        bob = 0.28f * std::fabs(std::sin(t * 5.0f));
        headPitch = -12.0f;
        legSwingL = -10.0f * std::fabs(std::sin(t * 5.0f));
        legSwingR = legSwingL;
    } else if (state == "Losing") {
        lean = 12.0f;
        headPitch = 28.0f;
        armRaise = 4.0f;
        armSwingL = armSwingR = -18.0f;  // hanging forward
        bob = -0.08f;
        breathe = 0.96f + 0.01f * std::sin(t * 1.5f);
    } else {  // Idle
        // Breath, bob and arms follow one sine with a period of about 2.6 s. State names are
        // compared exactly, so "running" also ends up here.
        const float b = std::sin(t * 2.4f);
        breathe = 1.0f + 0.025f * b;
        bob = 0.015f * b;
        armRaise = 8.0f + 3.0f * b;
    }
    const Vec3 hips = (rig.hipLeft + rig.hipRight) * 0.5f;
    const glm::mat4 root = Translate({0, bob, 0});
    // Scales first, then leans, both about the midpoint between the hips. The bob sits in root and
    // lifts everything, while lean and breathing reach only what hangs off body.
    const glm::mat4 body =
        root * About(hips, RotX(lean) * glm::scale(glm::mat4(1.0f), Vec3(1, breathe, 1)));
    out[kPartBody] = body;
    // Head and arms multiply onto body, so their joints, given in the unposed model, follow the
    // leaning torso.
    out[kPartHead] = body * About(rig.neck, RotX(headPitch));
    // The swing is applied before the raise. The raise has opposite signs left and right, so one
    // armRaise value moves both arms as mirror images.
    out[kPartArmLeft] = body * About(rig.shoulderLeft, RotZ(-armRaise) * RotX(armSwingL));
    out[kPartArmRight] = body * About(rig.shoulderRight, RotZ(armRaise) * RotX(armSwingR));
    // Legs build on root, not body, or the lean and breathing would drag and stretch them. The six
    // assignments fill the whole array, so nothing from an earlier pose remains in out.
    out[kPartLegLeft] = root * About(rig.hipLeft, RotX(legSwingL));
    out[kPartLegRight] = root * About(rig.hipRight, RotX(legSwingR));
}

}  // namespace glint
