// The props that scenes' looks place round the arenas (game/art/scene_looks.cpp): trees, bushes,
// rocks, crystals and the like, low-poly and flat-shaded like the characters, each a closed
// mesh. Props are drawn only: nothing walks on them, collides with them or steers round them,
// so they stand outside the arenas or close against walls. Those whose name ends in "_tint" are
// near white, to take the colour their instance gives them (posts in a theme's trim, hills in
// its far colour).
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/mesh_library.h"
#include "game/art/art.h"

namespace glint {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// A number in 0..1 from a few integers, the same on every run.
float Jitter(int a, int b, int seed) {
    // The casts to unsigned make the products wrap in a defined way, which keeps the result the
    // same on each platform. Changing a constant or the order of the arguments reshapes the props
    // built from it.
    uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits over 65535, so both 0 and 1 can come up.
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// A lumpy ellipsoid (rocks, canopies, hills): each point of the lattice pushed in or out by up
// to `rough` of its radius, faces as triangles. `flatBottom` cuts it at its centre's height.
void Lump(MeshBuilder& b, Vec3 center, Vec3 radii, int slices, int stacks, float rough, int seed,
          bool flatBottom = false) {
    // Gives the lattice point of ring `st` (0 at the top) and column `sl`. It is worked out anew
    // for each face that uses it, so it must depend on nothing but its indices and the seed, or
    // neighbouring faces would come apart.
    auto P = [&](int st, int sl) {
        // Column `slices` is column 0 again; without the wrap it would get another jitter and
        // leave a slit down the seam.
        sl %= slices;
        // At a pole the column is left out of the jitter, so that all columns agree on one point.
        const bool pole = st == 0 || (st == stacks && !flatBottom);
        // A full lump spans the angles 0 to pi, a flat one stops at pi / 2, the widest ring. With
        // 4 stacks, ring 2 lies at 90 degrees in the first case and at 45 in the second.
        const float th =
            kPi * static_cast<float>(st) / static_cast<float>(stacks) * (flatBottom ? 0.5f : 1.0f);
        const float ph = 2.0f * kPi * static_cast<float>(sl) / static_cast<float>(slices);
        // Maps the jitter from 0..1 to -1..1: with `rough` 0.12 and a jitter of 0.75 the factor is
        // 1 + 0.12 * 0.5 = 1.06.
        const float k = 1.0f + rough * (Jitter(pole ? 0 : sl, st, seed) * 2.0f - 1.0f);
        Vec3 p(std::sin(th) * std::sin(ph) * radii.x * k, std::cos(th) * radii.y * k,
               std::sin(th) * std::cos(ph) * radii.z * k);
        if (st == 0) p = Vec3(0.0f, radii.y * k, 0.0f);
        // Sets the pole exactly on the axis, since the sine of a rounded pi is not quite zero.
        if (st == stacks && !flatBottom) p = Vec3(0.0f, -radii.y * k, 0.0f);
        // Levels the bottom ring, whose cosine is not quite zero either; its x and z keep their
        // jitter, so the outline stays uneven.
        if (flatBottom && st == stacks) p.y = 0.0f;
        return center + p;
    };
    for (int st = 0; st < stacks; ++st)
        for (int sl = 0; sl < slices; ++sl) {
            // a and bb lie on the upper ring, d and c below them. The triangles run
            // counter-clockwise seen from outside, and new faces must keep that order.
            const Vec3 a = P(st, sl), bb = P(st, sl + 1), c = P(st + 1, sl + 1), d = P(st + 1, sl);
            if (st == 0) {
                // At the top a and bb are the same point, so the second triangle of the quad would
                // have no area; at the bottom pole the same holds for c and d.
                b.Tri(a, d, c);  // round the top pole
            } else if (st == stacks - 1 && !flatBottom) {
                b.Tri(a, d, bb);  // round the bottom pole
            } else {
                b.Tri(a, d, c);
                b.Tri(a, c, bb);
            }
        }
    if (flatBottom) {
        std::vector<Vec3> rim;
        // The columns are taken backwards so that the closing face looks down.
        for (int sl = slices - 1; sl >= 0; --sl) rim.push_back(P(stacks, sl));
        b.Fan(rim);
    }
}

// The trunk ends at 1.3, inside the main canopy, whose underside is near 1.9 - 0.85 = 1.05, so its
// open look from below stays hidden. The two darker clumps take the next seeds to be lumpy in
// their own way.
MeshData RoundTree(Rgb leaves, Rgb leavesDark, int seed) {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0x8a5a35));
    b.Cylinder({0, 0, 0}, 0.16f, 0.11f, 1.3f, 6);
    b.SetColor(leaves);
    Lump(b, {0, 1.9f, 0}, {0.95f, 0.85f, 0.95f}, 7, 4, 0.12f, seed);
    b.SetColor(leavesDark);
    Lump(b, {0.45f, 1.45f, 0.2f}, {0.55f, 0.5f, 0.55f}, 6, 3, 0.1f, seed + 1);
    Lump(b, {-0.4f, 1.55f, -0.25f}, {0.55f, 0.5f, 0.55f}, 6, 3, 0.1f, seed + 2);
    // The radius is what scene_looks.cpp multiplies by the instance's scale to keep a prop off the
    // arena: at scale 1.5 this tree reaches 1.35, and with the margin of 0.8 it stands at least
    // 2.15 from the rim. Revisit it when the shape grows wider.
    m.radius = 0.9f;
    return m;
}

// Three tiers, each a tapering skirt with a cone on top. With `snow` set the cones are white and
// `tips` is not used.
MeshData Pine(Rgb needles, Rgb tips, bool snow) {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0x7a4e2d));
    b.Cylinder({0, 0, 0}, 0.14f, 0.1f, 0.7f, 6);
    const float base[3] = {0.55f, 1.35f, 2.1f};
    const float radius[3] = {1.0f, 0.8f, 0.55f};
    for (int i = 0; i < 3; ++i) {
        b.SetColor(needles);
        b.Cylinder({0, base[i], 0}, radius[i], radius[i] * 0.35f, 0.55f, 6, 0.3f * i);
        b.SetColor(snow ? Hex(0xf4f8ff) : tips);
        // The cone starts with the skirt's upper radius and the same turn, so their edges meet. It
        // also reaches into the tier above: the first ends at 0.55 + 0.55 + 0.45 = 1.55, past the
        // next base at 1.35.
        b.Cylinder({0, base[i] + 0.55f, 0}, radius[i] * 0.35f, 0.0f, 0.45f + 0.1f * i, 6, 0.3f * i);
    }
    m.radius = 0.9f;
    return m;
}

MeshData Palm() {
    MeshData m;
    MeshBuilder b(m);
    // A leaning trunk of rings, then fronds: flat wedges drooping outwards.
    b.SetColor(Hex(0xb08350));
    Vec3 at(0.0f);
    for (int i = 0; i < 5; ++i) {
        b.SetColor(i % 2 ? Hex(0xa57846) : Hex(0xbf9460));
        // Each ring's top radius is the next one's bottom radius, 0.155 for the first pair, so the
        // trunk tapers without steps in width.
        b.Cylinder(at, 0.17f - 0.015f * i, 0.155f - 0.015f * i, 0.55f, 6);
        // The sideways step grows with i, which bends the trunk: after five rings the crown is at
        // x = 0.07 * (0 + 1 + 2 + 3 + 4) = 0.7 and y = 2.75.
        at += Vec3(0.07f * i, 0.55f, 0.0f);
    }
    const Vec3 crown = at;
    b.SetColor(Hex(0x3f8f3a));
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
        const Vec3 dir(std::sin(a), 0.0f, std::cos(a));
        // Level and at right angles to `dir`, to give the frond its width.
        const Vec3 side(dir.z, 0.0f, -dir.x);
        // The frond rises 0.15 to its widest place, halfway out, then falls to 0.45 below the
        // crown at its tip.
        const Vec3 mid = crown + dir * 0.7f + Vec3(0, 0.15f, 0);
        const Vec3 tip = crown + dir * 1.4f + Vec3(0, -0.45f, 0);
        const Vec3 up(0, 0.06f, 0);
        b.SetColor(i % 2 ? Hex(0x3f8f3a) : Hex(0x4fa446));
        // A closed wedge: top and bottom faces and three sides.
        const Vec3 l = mid + side * 0.28f, r = mid - side * 0.28f;
        // The top triangles take r before l and the bottom ones l before r, so that each pair
        // faces outwards. The quads below follow the edge from crown to l, tip, r and back.
        b.Tri(crown + up, r + up, l + up);
        b.Tri(l + up, r + up, tip + up);
        b.Tri(crown, l, r);
        b.Tri(l, tip, r);
        b.Quad(crown, crown + up, l + up, l);
        b.Quad(l, l + up, tip + up, tip);
        b.Quad(tip, tip + up, r + up, r);
        b.Quad(r, r + up, crown + up, crown);
    }
    b.SetColor(Hex(0x6b4a2b));
    // Covers the point where all the fronds start.
    b.Ellipsoid(crown + Vec3(0, -0.05f, 0), Vec3(0.2f), 6, 4);
    m.radius = 0.8f;
    return m;
}

// The seeds are fixed, so the plain and the flowering bush have the same shape and differ only in
// the flowers.
MeshData Bush(Rgb leaves, Rgb dark, bool flowers) {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(leaves);
    Lump(b, {0, 0.35f, 0}, {0.55f, 0.45f, 0.5f}, 7, 3, 0.12f, 11, true);
    b.SetColor(dark);
    Lump(b, {0.38f, 0.25f, 0.1f}, {0.35f, 0.3f, 0.35f}, 6, 3, 0.1f, 12, true);
    Lump(b, {-0.35f, 0.25f, -0.12f}, {0.35f, 0.32f, 0.35f}, 6, 3, 0.1f, 13, true);
    if (flowers) {
        const Rgb petals[3] = {Hex(0xff6f91), Hex(0xffd23f), Hex(0xffffff)};
        for (int i = 0; i < 7; ++i) {
            // About 137.5 degrees per step, so the flowers spread round the bush without lining
            // up.
            const float a = static_cast<float>(i) * 2.39996f;
            // The second argument of Jitter tells the draws apart: 1 for the distance here, 2 for
            // the height below. Flowers further out sit lower, following the dome.
            const float r = 0.2f + 0.25f * Jitter(i, 1, 5);
            b.SetColor(petals[i % 3]);
            b.Ellipsoid(
                {std::sin(a) * r, 0.62f + 0.15f * Jitter(i, 2, 5) - r * 0.3f, std::cos(a) * r},
                Vec3(0.07f), 4, 2);
        }
    }
    m.radius = 0.7f;
    return m;
}

// Both lumps are centred at height 0 and cut there, so the flat faces lie on the ground.
MeshData Rock(Rgb light, Rgb dark, int seed) {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(light);
    Lump(b, {0, 0, 0}, {0.7f, 0.55f, 0.6f}, 7, 4, 0.22f, seed, true);
    b.SetColor(dark);
    Lump(b, {0.55f, 0, 0.3f}, {0.35f, 0.3f, 0.32f}, 6, 3, 0.2f, seed + 7, true);
    m.radius = 0.75f;
    return m;
}

MeshData Cactus() {
    MeshData m;
    MeshBuilder b(m);
    const Rgb green = Hex(0x4e9a54), dark = Hex(0x3f7f46);
    b.SetColor(green);
    b.Cylinder({0, 0, 0}, 0.22f, 0.2f, 1.6f, 7);
    b.SetColor(dark);
    b.Ellipsoid({0, 1.6f, 0}, Vec3(0.2f, 0.14f, 0.2f), 7, 3);
    for (float side : {-1.0f, 1.0f}) {
        // The arms start at different heights, 0.7 on the left and 0.95 on the right.
        const float h = side < 0 ? 0.7f : 0.95f;
        b.SetColor(green);
        // Reaches from 0.2 to 0.52 sideways, from the trunk's surface into the upright part of the
        // arm at 0.5.
        b.Box({side * 0.36f, h, 0}, {0.16f, 0.1f, 0.1f});
        b.Cylinder({side * 0.5f, h - 0.05f, 0}, 0.12f, 0.11f, 0.5f, 6);
        b.SetColor(dark);
        b.Ellipsoid({side * 0.5f, h + 0.45f, 0}, Vec3(0.11f, 0.08f, 0.11f), 6, 3);
    }
    b.SetColor(Hex(0xff8fa3));
    b.Ellipsoid({0.05f, 1.74f, 0}, Vec3(0.08f), 5, 3);
    m.radius = 0.5f;
    return m;
}

MeshData Crystal() {
    // A cluster of hexagonal prisms with pointed tips, near white so the instance colours it.
    MeshData m;
    MeshBuilder b(m);
    struct Shard {
        Vec3 at;
        float r, h, lean, turn;
    } shards[] = {{{0, 0, 0}, 0.22f, 1.3f, 0, 0},
                  {{0.3f, 0, 0.1f}, 0.15f, 0.8f, 18, 40},
                  {{-0.25f, 0, 0.15f}, 0.14f, 0.7f, -20, 200},
                  {{0.05f, 0, -0.3f}, 0.12f, 0.55f, 22, 300}};
    for (const Shard& s : shards) {
        // Read from the right: the shard leans about its own foot, the turn then picks the
        // direction of the lean, and the move comes last. RotX takes degrees, glm::rotate radians,
        // hence the conversion of `turn` alone.
        b.SetPlacement(Translate(s.at) *
                       glm::rotate(glm::mat4(1.0f), s.turn * kPi / 180.0f, Vec3(0, 1, 0)) *
                       RotX(s.lean));
        b.SetColor(Hex(0xf2f6ff));
        b.Cylinder({0, 0, 0}, s.r, s.r, s.h, 6);
        b.SetColor(Hex(0xffffff));
        // The tip starts with the prism's radius and grows with it: the tallest shard ends at 1.3
        // + 0.22 * 1.6 = 1.652.
        b.Cylinder({0, s.h, 0}, s.r, 0.0f, s.r * 1.6f, 6);
    }
    b.SetPlacement(glm::mat4(1.0f));
    m.radius = 0.55f;
    return m;
}

MeshData Mushroom() {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0xfff3e0));
    b.Cylinder({0, 0, 0}, 0.16f, 0.13f, 0.7f, 7);
    b.SetColor(Hex(0xe63946));
    // The cap's flat underside is at 0.62, so the stem, 0.7 high, ends inside it.
    Lump(b, {0, 0.62f, 0}, {0.55f, 0.4f, 0.55f}, 9, 4, 0.03f, 3, true);
    b.SetColor(Hex(0xffffff));
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.0472f + 0.3f;
        // Six spots 60 degrees apart. The smooth cap is about 0.955 high at this distance from the
        // middle, so spots centred at 0.92 are mostly sunk in and show as low bumps; move them if
        // the cap changes.
        b.Ellipsoid({std::sin(a) * 0.3f, 0.92f, std::cos(a) * 0.3f}, Vec3(0.08f, 0.05f, 0.08f), 5,
                    3);
    }
    m.radius = 0.55f;
    return m;
}

MeshData Lollipop() {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0xffffff));
    b.Cylinder({0, 0, 0}, 0.06f, 0.06f, 1.6f, 6);
    // A disc of coloured rings facing the sides.
    const Rgb rings[4] = {Hex(0xff5d8f), Hex(0xfff0f5), Hex(0x7bdff2), Hex(0xfff0f5)};
    for (int i = 0; i < 4; ++i) {
        // Tips the cylinders' axis from y to z, so the discs stand upright; the lowest point is
        // 2.05 - 0.55 = 1.5, which lets the stick end inside.
        b.SetPlacement(Translate({0, 2.05f, 0}) * RotX(90.0f));
        b.SetColor(rings[i]);
        // Each smaller disc ends 0.021 further along the axis than the one before (0.1, 0.121,
        // 0.142, 0.163), so its colour is not hidden and no two of these faces share a plane.
        b.Cylinder({0, -0.1f + 0.001f * i, 0}, 0.55f - 0.13f * i, 0.55f - 0.13f * i,
                   0.2f + 0.02f * i, 12);
    }
    b.SetPlacement(glm::mat4(1.0f));
    m.radius = 0.4f;
    return m;
}

// The parts are stacked without gaps: base from 0 to 0.24, shaft to 2.44, top slab to 2.68. A
// change of one height moves what stands above it.
MeshData Column() {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0xe9e2d0));
    b.Box({0, 0.12f, 0}, {0.45f, 0.12f, 0.45f});
    b.SetColor(Hex(0xf3eee2));
    b.Cylinder({0, 0.24f, 0}, 0.3f, 0.27f, 2.2f, 8);
    b.SetColor(Hex(0xe9e2d0));
    b.Box({0, 2.56f, 0}, {0.42f, 0.12f, 0.42f});
    m.radius = 0.5f;
    return m;
}

MeshData Lantern() {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0x3b3f4a));
    b.Box({0, 0.08f, 0}, {0.18f, 0.08f, 0.18f});
    b.Cylinder({0, 0.16f, 0}, 0.05f, 0.05f, 1.2f, 6);
    b.Box({0, 1.38f, 0}, {0.16f, 0.03f, 0.16f});
    b.SetColor(Hex(0xffe08a));
    b.Box({0, 1.55f, 0}, {0.12f, 0.14f, 0.12f});
    b.SetColor(Hex(0x3b3f4a));
    // The roof sits on the lamp box, whose top is at 1.55 + 0.14 = 1.69.
    b.Cylinder({0, 1.69f, 0}, 0.18f, 0.0f, 0.16f, 4, kPi / 4.0f);
    m.radius = 0.25f;
    return m;
}

// Drawn at a scale of 1.05 times the wall's thickness, so the widest slab, 0.72 across, covers
// about three quarters of the wall's top.
MeshData Post() {
    // A short square post with a pointed cap, for the corners of walls: near white.
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0xf2f2f2));
    b.Box({0, 0.3f, 0}, {0.32f, 0.3f, 0.32f});
    b.SetColor(Hex(0xffffff));
    b.Box({0, 0.64f, 0}, {0.36f, 0.04f, 0.36f});
    b.SetColor(Hex(0xe8e8e8));
    b.Cylinder({0, 0.68f, 0}, 0.3f, 0.0f, 0.3f, 4, kPi / 4.0f);
    m.radius = 0.35f;
    return m;
}

MeshData Tuft(bool flowers) {
    // Blades as thin pyramids leaning out from the middle; flowers on some.
    MeshData m;
    MeshBuilder b(m);
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) * 2.39996f;
        const float r = 0.05f + 0.12f * Jitter(i, 3, 9);
        const Vec3 at(std::sin(a) * r, 0.0f, std::cos(a) * r);
        const Vec3 out(std::sin(a), 0.0f, std::cos(a));
        // Flowering tufts bring their own greens, while the others stay pale so that the
        // instance's tint can colour them.
        if (flowers)
            b.SetColor(i % 2 ? Hex(0x5fae45) : Hex(0x76c458));
        else
            b.SetColor(i % 2 ? Hex(0xd8f0c8) : Hex(0xffffff));
        b.Cylinder(at, 0.04f, 0.0f, 0.22f + 0.12f * Jitter(i, 4, 9), 3, a);
        // Blades 0, 3 and 6 carry a flower.
        if (flowers && i % 3 == 0) {
            b.SetColor(i % 2 ? Hex(0xffd23f) : Hex(0xff7aa2));
            b.Ellipsoid(at + out * 0.04f + Vec3(0, 0.3f, 0), Vec3(0.05f), 4, 2);
        }
    }
    m.radius = 0.2f;
    return m;
}

// Built about one unit wide to each side and scaled up by the instance, by 55 to 90 sideways and
// 22 to 48 in height.
MeshData Hill(int seed) {
    // A broad low-poly mound for the horizon, near white (the instance gives the far colour).
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0xf4f4f4));
    Lump(b, {0, 0, 0}, {1.0f, 0.45f, 0.8f}, 9, 3, 0.18f, seed, true);
    // Zero will do because hills and clouds are placed far off, without the check that reads the
    // radius.
    m.radius = 0.0f;
    return m;
}

// The three puffs share one base height, so their cuts form a single flat underside.
MeshData Cloud(int seed) {
    // A flat-bottomed bank of puffs, near white.
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0xffffff));
    Lump(b, {0, 0, 0}, {1.0f, 0.42f, 0.6f}, 7, 3, 0.08f, seed, true);
    b.SetColor(Hex(0xf4f6fa));
    Lump(b, {0.65f, 0, 0.1f}, {0.6f, 0.32f, 0.45f}, 6, 3, 0.08f, seed + 1, true);
    Lump(b, {-0.7f, 0, -0.05f}, {0.55f, 0.28f, 0.42f}, 6, 3, 0.08f, seed + 2, true);
    m.radius = 0.0f;
    return m;
}

MeshData Snowman() {
    MeshData m;
    MeshBuilder b(m);
    b.SetColor(Hex(0xf7fbff));
    b.Ellipsoid({0, 0.38f, 0}, Vec3(0.42f, 0.38f, 0.42f), 8, 4);
    b.Ellipsoid({0, 0.95f, 0}, Vec3(0.3f, 0.28f, 0.3f), 7, 4);
    b.Ellipsoid({0, 1.38f, 0}, Vec3(0.21f, 0.2f, 0.21f), 6, 4);
    b.SetColor(Hex(0xff8c1a));
    // Lays the cone along +z, the side the eyes are on; it runs from 0.18 to 0.4 and so comes out
    // of the head, whose radius is 0.21.
    b.SetPlacement(Translate({0, 1.38f, 0.18f}) * RotX(90.0f));
    b.Cylinder({0, 0, 0}, 0.045f, 0.0f, 0.22f, 5);
    // The eyes and the scarf below are given in the snowman's own space, so the nose's pose has to
    // be cleared first.
    b.SetPlacement(glm::mat4(1.0f));
    b.SetColor(Hex(0x1d2433));
    for (float side : {-1.0f, 1.0f}) b.Ellipsoid({side * 0.08f, 1.45f, 0.18f}, Vec3(0.03f), 4, 3);
    b.SetColor(Hex(0xd62828));
    b.Cylinder({0, 1.18f, 0}, 0.24f, 0.24f, 0.07f, 8);
    m.radius = 0.45f;
    return m;
}

// A solid prop with a faint highlight, hidden on the minimap.
MeshMaker Prop(std::function<MeshData()> make, float glow = 0.0f, bool shadow = true) {
    // Nothing is built here: the returned maker holds copies of its settings and builds the mesh
    // when it is called. The glow belongs to the whole asset, so a lantern's pole gets it as well
    // as its lamp.
    return [make = std::move(make), glow, shadow] {
        MeshAsset a;
        a.mesh = make();
        a.material.gloss = 0.08f;
        a.material.sharpness = 12.0f;
        a.material.glow = glow;
        a.material.shadow = shadow;
        a.material.onMap = MapStyle::Hidden;
        return a;
    };
}

}  // namespace

// The names are the link to the themes in scene_looks.cpp, which ask for props by string. The
// placement code there falls back to the bare scale as the reach when it finds no mesh, so a
// mistyped name does not stop it.
void RegisterPropMeshes() {
    RegisterMesh("prop_tree", Prop([] { return RoundTree(Hex(0x6cc24a), Hex(0x4fa63c), 1); }));
    RegisterMesh("prop_tree_autumn",
                 Prop([] { return RoundTree(Hex(0xf28c28), Hex(0xd9572b), 2); }));
    RegisterMesh("prop_tree_blossom",
                 Prop([] { return RoundTree(Hex(0xffb3c8), Hex(0xf783ac), 3); }));
    RegisterMesh("prop_tree_night",
                 Prop([] { return RoundTree(Hex(0x3f6e8c), Hex(0x2f566f), 4); }));
    RegisterMesh("prop_pine", Prop([] { return Pine(Hex(0x2f8f5b), Hex(0x3aa86b), false); }));
    RegisterMesh("prop_pine_snow", Prop([] { return Pine(Hex(0x2d7d5a), Hex(0x2d7d5a), true); }));
    RegisterMesh("prop_palm", Prop(Palm));
    RegisterMesh("prop_bush", Prop([] { return Bush(Hex(0x5cb84a), Hex(0x489c3b), false); }));
    RegisterMesh("prop_bush_flowers",
                 Prop([] { return Bush(Hex(0x5cb84a), Hex(0x489c3b), true); }));
    RegisterMesh("prop_rock", Prop([] { return Rock(Hex(0xb9b4ad), Hex(0x9c968f), 21); }));
    RegisterMesh("prop_rock_red", Prop([] { return Rock(Hex(0xd9825b), Hex(0xb86745), 22); }));
    RegisterMesh("prop_rock_dark", Prop([] { return Rock(Hex(0x4a4450), Hex(0x3a3540), 23); }));
    RegisterMesh("prop_cactus", Prop(Cactus));
    RegisterMesh("prop_crystal_tint", Prop(Crystal, 0.35f));
    RegisterMesh("prop_mushroom", Prop(Mushroom));
    RegisterMesh("prop_lollipop", Prop(Lollipop));
    RegisterMesh("prop_column", Prop(Column));
    RegisterMesh("prop_lantern", Prop(Lantern, 0.25f));
    RegisterMesh("prop_post_tint", Prop(Post));
    // Tufts cast no shadow, and the zero glow is written out only to reach that last argument.
    RegisterMesh("prop_tuft_tint", Prop([] { return Tuft(false); }, 0.0f, false));
    RegisterMesh("prop_flowers", Prop([] { return Tuft(true); }, 0.0f, false));
    RegisterMesh("prop_snowman", Prop(Snowman));
    // scene_looks.cpp picks hills with i % 3 and clouds with i % 2, so these counts must change
    // together with it. The makers run after the loop has moved on, which is why they capture i by
    // value.
    for (int i = 0; i < 3; ++i)
        RegisterMesh("prop_hill" + std::to_string(i) + "_tint",
                     Prop([i] { return Hill(31 + i); }, 0.0f, false));
    for (int i = 0; i < 2; ++i)
        RegisterMesh("prop_cloud" + std::to_string(i) + "_tint",
                     Prop([i] { return Cloud(41 + i); }, 0.35f, false));
}

}  // namespace glint
