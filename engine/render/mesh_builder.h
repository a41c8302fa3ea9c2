#pragma once
// The toolkit for meshes made in code: vertex data and a builder of flat-shaded low-poly shapes
// (polygons, boxes, faceted ellipsoids, cylinders and cones), each face with its own normal.
// Pure data, no graphics calls, so shapes can be checked without a window. A mesh is a function
// that builds one (see mesh_library.h); the engine itself makes only the arena box and the
// placeholder drawn for unknown names.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <initializer_list>
#include <vector>

#include "engine/core/math.h"

namespace glint {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    uint8_t color[4] = {255, 255, 255, 255};
    float part = 0.0f;  // posable meshes: which part's matrix moves the vertex (0 otherwise)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
    float radius = 0.5f;            // footprint radius, for the blob shadow
};

struct Rgb {
    uint8_t r = 255, g = 255, b = 255;
};
// 0xRRGGBB.
Rgb Hex(uint32_t rgb);

// Appends faces to a mesh, in the colour, part and placement set last.
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& m) : m_(m) {}
    void SetColor(Rgb c) { color_ = c; }
    void SetPart(int part) { part_ = static_cast<float>(part); }
    // Applied to every point added from now on (a part's own placement in the model).
    void SetPlacement(const glm::mat4& m) { placement_ = m; }

    void Tri(Vec3 a, Vec3 b, Vec3 c) { Polygon({a, b, c}); }
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) { Polygon({a, b, c, d}); }
    // A convex planar polygon, counter-clockwise seen from outside.
    void Polygon(std::initializer_list<Vec3> points);
    void Polygon(const std::vector<Vec3>& points);
    // A box of half extents `half` about `center`.
    void Box(Vec3 center, Vec3 half);
    // A faceted ellipsoid: `slices` around the vertical axis, `stacks` from pole to pole.
    void Ellipsoid(Vec3 center, Vec3 radii, int slices, int stacks);
    // A closed cylinder, frustum or (rTop 0) cone along +y from `bottom`, `height` tall.
    void Cylinder(Vec3 bottom, float rBottom, float rTop, float height, int sides,
                  float angleOffset = 0.0f);
    // A closed fan of triangles around the centre of `rim` (a cap of any side count).
    void Fan(const std::vector<Vec3>& rim);

private:
    MeshData& m_;
    Rgb color_;
    float part_ = 0.0f;
    glm::mat4 placement_{1.0f};
};

// Placement helpers for parts of a model (degrees).
glm::mat4 Translate(Vec3 v);
glm::mat4 RotX(float degrees);
glm::mat4 RotZ(float degrees);
// `m` applied about `pivot` instead of the origin.
glm::mat4 About(Vec3 pivot, const glm::mat4& m);

MeshData MakeBoxMesh();  // unit cube centred on the origin, for arena blocks

// The sky's dome: directions (a unit sphere) in rings from the nadir to the zenith, closer near
// the horizon where the colours change fastest. `aboveHorizon` gets the first index of the
// faces from the horizon up: the band under it is drawn only when no land covers it.
MeshData MakeSkyDome(uint32_t* aboveHorizon);
// The land round a floor's footprint `hole` (x0, z0, x1, z1; x0 >= x1: none, the land whole
// round `around`): rings of the footprint grown outwards, their corners rounded, out to where
// the land is all haze and meets the horizon to a small fraction of a pixel. Only positions on
// the land's plane (y 0; the shader sets the height).
MeshData MakeLandRing(Vec4 hole, Vec2 around);
// Drawn for unknown mesh names: a small white cube standing on the origin.
MeshData MakePlaceholderMesh();

}  // namespace glint
