/*
 * Builds mesh data on the CPU from simple shapes. Box, Ellipsoid, Cylinder and Fan only work out
 * corner points; all their faces end in Polygon, which applies the placement, computes the normal
 * and appends vertices and indices. The sky dome and the land ring bypass the builder: they write
 * rings of shared vertices and join them with StitchRings. The winding of the points decides which
 * way a face looks, so the corner order in each shape matters.
 */
#include "engine/render/mesh_builder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

namespace glint {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg = kPi / 180.0f;
}  // namespace

Rgb Hex(uint32_t v) {
    // The casts keep the low 8 bits: for 0x336699, v >> 8 is 0x3366 and becomes 0x66. Bits above
    // the lowest 24 are dropped.
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

void MeshBuilder::Polygon(std::initializer_list<Vec3> points) {
    Polygon(std::vector<Vec3>(points));
}

// Points are moved by the placement first and the normal is taken from the moved points, so
// scaling or rotating needs no separate normal matrix. A mirroring placement would reverse the
// winding and turn faces inside out.
void MeshBuilder::Polygon(const std::vector<Vec3>& points) {
    if (points.size() < 3) return;
    std::vector<Vec3> p;
    p.reserve(points.size());
    for (Vec3 q : points) p.push_back(Vec3(placement_ * Vec4(q, 1.0f)));
    Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    // Summing the cross products over the whole fan gives a usable normal even when the first
    // three points lie on one line. For a planar polygon the sum's length is twice its area.
    for (size_t i = 3; i < p.size(); ++i) n += glm::cross(p[i - 1] - p[0], p[i] - p[0]);
    const float len = glm::length(n);
    // A face with practically no area has no direction to normalise, so it is dropped before
    // anything is appended.
    if (len < 1e-9f) return;
    n /= len;
    // Indices are 16 bits wide, so one mesh can address at most 65536 vertices.
    const auto base = static_cast<uint16_t>(m_.vertices.size());
    // Each face gets its own copies of its corners; sharing them with a neighbour would force one
    // normal on both and lose the flat shading.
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
    // A fan from the first point, which is why the polygon must be convex: a quad gives 0, 1, 2
    // and 0, 2, 3.
    for (size_t i = 2; i < p.size(); ++i) {
        m_.indices.push_back(base);
        m_.indices.push_back(static_cast<uint16_t>(base + i - 1));
        m_.indices.push_back(static_cast<uint16_t>(base + i));
    }
}

void MeshBuilder::Box(Vec3 center, Vec3 half) {
    const Vec3 c = center, h = half;
    // Takes signs of -1 or 1 and returns that corner of the box.
    auto P = [&](float x, float y, float z) { return c + Vec3(x * h.x, y * h.y, z * h.z); };
    Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));      // +z
    Quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1));  // -z
    Quad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1));      // +x
    Quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1));  // -x
    Quad(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1));      // +y
    Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1));  // -y
}

// Stack 0 is the top pole (cos 0 = 1) and stack `stacks` the bottom one. It takes at least 2
// stacks, so that the top and bottom rows are different ones.
void MeshBuilder::Ellipsoid(Vec3 center, Vec3 radii, int slices, int stacks) {
    auto P = [&](int stack, int slice) {
        const float th = kPi * static_cast<float>(stack) / static_cast<float>(stacks);
        const float ph = 2.0f * kPi * static_cast<float>(slice) / static_cast<float>(slices);
        return center + Vec3(std::sin(th) * std::sin(ph) * radii.x, std::cos(th) * radii.y,
                             std::sin(th) * std::cos(ph) * radii.z);
    };
    for (int st = 0; st < stacks; ++st)
        for (int sl = 0; sl < slices; ++sl) {
            const Vec3 a = P(st, sl), b = P(st, sl + 1), c = P(st + 1, sl + 1), d = P(st + 1, sl);
            // At the top pole a and b are the same point, and in the last row c and d are, so
            // these rows need one triangle per slice instead of a quad.
            if (st == 0) {
                Tri(a, d, c);
            } else if (st == stacks - 1) {
                Tri(a, d, b);
            } else {
                Quad(a, d, c, b);
            }
        }
}

void MeshBuilder::Cylinder(Vec3 bottom, float rBottom, float rTop, float height, int sides,
                           float angleOffset) {
    auto ring = [&](float r, float y, int i) {
        const float a =
            2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides) + angleOffset;
        return bottom + Vec3(std::sin(a) * r, y, std::cos(a) * r);
    };
    for (int i = 0; i < sides; ++i) {
        const Vec3 b0 = ring(rBottom, 0, i), b1 = ring(rBottom, 0, i + 1);
        const Vec3 t0 = ring(rTop, height, i), t1 = ring(rTop, height, i + 1);
        // With no top radius, t0 and t1 meet at the tip, so each side is a triangle, and the top
        // cap is left out below.
        if (rTop <= 0.0f) {
            Tri(b0, b1, t0);
        } else {
            Quad(b0, b1, t1, t0);
        }
    }
    std::vector<Vec3> bottomCap, topCap;
    // The rim is listed backwards so that the bottom cap faces down; the top one, in rising order,
    // faces up.
    for (int i = sides - 1; i >= 0; --i) bottomCap.push_back(ring(rBottom, 0, i));
    for (int i = 0; i < sides; ++i) topCap.push_back(ring(rTop, height, i));
    Fan(bottomCap);
    if (rTop > 0.0f) Fan(topCap);
}

void MeshBuilder::Fan(const std::vector<Vec3>& p) {
    // Triangle by triangle around the centre, so any side count works.
    Vec3 c(0.0f);
    for (Vec3 q : p) c += q;
    c /= static_cast<float>(p.size());
    for (size_t i = 0; i < p.size(); ++i) Tri(c, p[i], p[(i + 1) % p.size()]);
}

glm::mat4 Translate(Vec3 v) { return glm::translate(glm::mat4(1.0f), v); }
glm::mat4 RotX(float deg) { return glm::rotate(glm::mat4(1.0f), deg * kDeg, kRight); }
glm::mat4 RotZ(float deg) { return glm::rotate(glm::mat4(1.0f), deg * kDeg, kForward); }
// Read from right to left: the pivot moves to the origin, `m` acts there, and the result moves
// back. A rotation therefore leaves the pivot where it was.
glm::mat4 About(Vec3 pivot, const glm::mat4& m) { return Translate(pivot) * m * Translate(-pivot); }

namespace {
// Faces between each ring of `perRing` vertices and the next, the rings stored one after
// another from `m`'s first vertex.
void StitchRings(MeshData& m, size_t rings, int perRing) {
    for (size_t r = 0; r + 1 < rings; ++r)
        for (int i = 0; i < perRing; ++i) {
            const auto at = [&](size_t ring, int k) {
                // The remainder joins the last vertex of a ring to its first: with 24 per ring, k
                // = 24 in ring 1 gives index 24, not 48.
                return static_cast<uint16_t>(ring * static_cast<size_t>(perRing) +
                                             static_cast<size_t>(k % perRing));
            };
            m.indices.insert(m.indices.end(), {at(r, i), at(r, i + 1), at(r + 1, i + 1), at(r, i),
                                               at(r + 1, i + 1), at(r + 1, i)});
        }
}
}  // namespace

MeshData MakeSkyDome(uint32_t* aboveHorizon) {
    // The order matters to `aboveHorizon`, which counts on the first band being the only one below
    // 0 degrees. The rings at -90 and 90 each shrink to a point, so half the triangles beside them
    // have no area and draw nothing.
    const float rings[] = {-90, 0, 4, 10, 20, 34, 55, 90};
    constexpr int kAround = 24;
    MeshData dome;
    for (float elevation : rings)
        for (int i = 0; i < kAround; ++i) {
            const float e = glm::radians(elevation);
            const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kAround;
            MeshVertex v;
            v.position = {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
            dome.vertices.push_back(v);
        }
    StitchRings(dome, std::size(rings), kAround);
    // One band is 24 quads of 6 indices, so this is 144. The caller may pass null.
    if (aboveHorizon) *aboveHorizon = 6 * kAround;  // after the band from the nadir to 0 degrees
    return dome;
}

MeshData MakeLandRing(Vec4 hole, Vec2 around) {
    // With no footprint all four corners fall on `around`, so the rings become circles about that
    // point and the innermost closes the hole. Writing the test as a negation makes NaN bounds
    // count as no footprint too.
    if (!(hole.x < hole.z && hole.y < hole.w)) hole = Vec4(around, around);
    // The haze starts some way out and changes slowly: few rings, their faces few too, since
    // the software rasteriser pays for each face that crosses the screen.
    const float radii[] = {0, 8, 28, 70, 160, 400, 1e6f};
    constexpr int kPerRing = 12;  // each corner's arc in three points
    // Corner c is swept from 90c to 90c + 90 degrees, which points away from the footprint. For a
    // hole of -10..10 both ways, c = 1, k = 1 and r = 8 give 135 degrees from (-10, 10), about
    // (-15.7, 15.7). At r = 0 the three points coincide, so the first ring is the footprint
    // itself.
    const Vec2 corner[4] = {{hole.z, hole.w}, {hole.x, hole.w}, {hole.x, hole.y}, {hole.z, hole.y}};
    MeshData m;
    for (float r : radii)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k) {
                const float a = glm::radians(90.0f * static_cast<float>(c) + 45.0f * k);
                MeshVertex v;
                v.position = {corner[c].x + r * std::cos(a), 0.0f, corner[c].y + r * std::sin(a)};
                m.vertices.push_back(v);
            }
    StitchRings(m, std::size(radii), kPerRing);
    return m;
}

MeshData MakeBoxMesh() {
    MeshData m;
    MeshBuilder b(m);
    b.Box(Vec3(0.0f), Vec3(0.5f));
    m.radius = 0.5f;
    return m;
}

MeshData MakePlaceholderMesh() {
    MeshData m;
    MeshBuilder b(m);
    // Centre height and half extent are both 0.25, so the cube spans y 0 to 0.5 and stands on the
    // ground.
    b.Box(Vec3(0, 0.25f, 0), Vec3(0.25f));
    m.radius = 0.3f;
    return m;
}

}  // namespace glint
