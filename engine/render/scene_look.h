#pragma once
// A scene's look beyond its meshes' own colours: the sky and its sun, the haze that fades far
// things into the horizon, the land that runs from the arena's blocks to the horizon, the
// surfaces the blocks wear (patterns drawn by the block shader: tiles, planks, bricks, stones,
// grass; no pictures to load), props drawn with the scene (meshes of the library that nothing
// walks on, collides with or navigates round), and the soft shadows and contact shade that the
// blocks cast on what is around them.
//
// The game sets one maker (SetSceneLookMaker); the renderer asks it for the look of a scene the
// first time it draws that scene, so a headless run never pays for one. Without a maker, or for
// a look that is not `styled`, a scene looks as it always did: its camera's clear colour behind
// it and flat-shaded blocks.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace glint {

class World;
class Block;

// How a surface is patterned, in the block's own axes (so a turned ramp keeps its boards).
enum class SurfacePattern : int {
    Plain = 0,   // the colour with a fine grain
    Tiles = 1,   // square tiles of `scale` with grout lines of the accent colour
    Planks = 2,  // boards `scale` wide along the block's x, their ends staggered
    Bricks = 3,  // courses `scale` high, bricks twice as long, half a brick offset each course
    Stones = 4,  // flagstones of two sizes in offset rows, each a shade of its own
    Grass = 5,   // the colour and the accent mixed in soft patches, no seams
};

struct SurfaceStyle {
    SurfacePattern pattern = SurfacePattern::Plain;
    Vec3 color{0.8f};          // the surface's own colour
    Vec3 accent{0.5f};         // grout, seams and mortar; the patches of grass
    Vec3 trim{0.9f};           // the caps of walls and the lips of raised floors
    float scale = 1.0f;        // size of a tile, board or course, in world units
    float blockColor = 0.0f;   // share of the block's own colour in the surface colour (0..1)
    float variation = 0.1f;    // how much one tile, board or stone differs from the next (0..1)
    float trimHeight = 0.12f;  // the cap band at the top of walls' sides, world units
    float stripes = 0.0f;      // Grass: how much lighter and darker its mowing stripes are
};

// A prop: a mesh of the library placed in the world, drawn with the scene.
struct LookProp {
    std::string mesh;
    Vec3 position{0.0f};
    float yaw = 0.0f;  // degrees
    Vec3 scale{1.0f};
    Vec4 color{1.0f};
};

inline constexpr int kMaxSurfaces = 8;

struct SceneLook {
    bool styled = false;
    // The sky from the zenith down to the horizon, where the haze takes over.
    Vec3 skyTop{0.38f, 0.62f, 0.92f};
    Vec3 skyHorizon{0.80f, 0.90f, 0.98f};
    // Light: the direction towards the sun, its colour, and the fill from sky and ground.
    Vec3 sunDirection{-0.45f, 1.0f, -0.6f};
    Vec3 sunColor{0.62f, 0.58f, 0.50f};
    Vec3 skyFill{0.62f, 0.70f, 0.82f};
    Vec3 groundFill{0.42f, 0.38f, 0.36f};
    // Haze: nothing within `hazeStart`, then thicker with distance, the horizon colour at
    // about hazeStart + hazeReach.
    float hazeStart = 25.0f;
    float hazeReach = 160.0f;
    // Soft shadows of blocks (0: none, 1: black) and contact shade at their feet.
    float shadowStrength = 0.45f;
    float contactShade = 0.5f;
    // What each block wears: its index into `surfaces` (out of range: the first).
    std::vector<SurfaceStyle> surfaces;
    std::function<int(const Block&)> surfaceOf;
    // The land round the arena: a plain at `groundHeight` to the horizon, in surface
    // `groundSurface`; none when `ground` is false.
    bool ground = false;
    float groundHeight = -0.08f;
    int groundSurface = 0;
    std::vector<LookProp> props;
};

using SceneLookMaker = std::function<SceneLook(World& world)>;

// The game's maker of looks (empty: every scene has the plain look). Set once before scenes
// are drawn.
void SetSceneLookMaker(SceneLookMaker maker);
const SceneLookMaker& SceneLookMakerInUse();

// The shade that blocks cast, on a grid over the ground they stand on: for each cell the
// contact shade (1 open, less near the foot of something taller) and the height below which a
// point there lies in a block's shadow. Made from the blocks' boxes when a scene is first drawn
// and again when blocks change.
struct ShadeMap {
    int width = 0, depth = 0;  // cells along x and z
    float x0 = 0.0f, z0 = 0.0f, cell = 0.25f;
    // Per cell, RGBA8: contact shade, shadow height (ShadowHeightOf), and two smooth noises for
    // the surfaces: a fine grain and broad patches.
    std::vector<uint8_t> texels;
    uint32_t version = 0;

    static constexpr float kLowest = -1.0f;  // the shadow heights' range, world units
    static constexpr float kSpan = 8.0f;
    static float ShadowHeightOf(uint8_t code) { return kLowest + kSpan * code / 255.0f; }
    // How much of the sun reaches `p` (1: all), and the contact shade there, as the shaders
    // find them (bilinear between cells; outside the grid everything is open).
    float SunAt(Vec3 p) const;
    float ContactAt(Vec3 p) const;
};

// A box of the scene's solid geometry, for the shade map: world to the box's unit cube, and its
// world bounds.
struct ShadeBox {
    glm::mat4 toLocal{1.0f};
    Vec3 lo{0.0f}, hi{0.0f};
};
// Fills `map` for the boxes with the sun in direction `sun` (towards it); `cell` units a cell.
// An empty list gives an empty map.
void BuildShadeMap(const std::vector<ShadeBox>& boxes, Vec3 sun, float cell, ShadeMap& map);

// The land under the arena that no view from above the land can see: the footprint (x0, z0,
// x1, z1) of the widest box that stands square to the axes with its bottom at or under the land
// at `groundHeight` and its top above it, drawn in a little from its sides; x0 >= x1 when no
// box does. The land's pass leaves that hole out, so its pixels are not rasterised twice.
Vec4 LandHoleOf(const std::vector<ShadeBox>& boxes, float groundHeight);

}  // namespace glint
