#pragma once
// What the renderer's front end hands its back end each frame: the camera views with their draw
// lists, the per-frame draws (posed meshes, bursts, widgets, the navigation view), and the
// instance batches the front end keeps from frame to frame with the runs that changed.
// Plain data, no graphics calls. A plan holds copies of everything it draws except the batches'
// instances (uploaded to the GPU when the plan is made), so the last frame can be drawn again
// without the world.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_library.h"
#include "engine/render/scene_look.h"

namespace glint {

// Per instance: the model matrix as three rows, colour, and four numbers whose meaning depends
// on the shader (solid meshes: spin speed and phase, the share of sunlight that reaches the
// object; blocks: walkable, which surface of the scene's look it wears; bursts: age, lifetime).
struct InstanceData {
    float row[3][4];
    float color[4];
    float params[4];
};
// A blob shadow: ground point and radius, then darkness.
struct ShadowData {
    float spot[4];
    float shade[4];
};
static_assert(sizeof(InstanceData) == 80);
static_assert(sizeof(ShadowData) == 32);

// The objects showing one solid mesh (or the arena's blocks, mesh -1), kept in place from
// frame to frame; `uploads` are the runs [begin, end) rebuilt for the last planned frame.
struct InstanceBatch {
    int mesh = -1;
    std::vector<InstanceData> instances;
    std::vector<ShadowData> shadows;
    std::vector<std::pair<uint32_t, uint32_t>> uploads;
    uint32_t count() const { return static_cast<uint32_t>(instances.size()); }
};

// One posed mesh, drawn on its own.
struct PosedDraw {
    int mesh = 0;
    glm::mat4 model{1.0f};
    MeshPose pose;
    Vec4 tint{1.0f};
    float sun = 1.0f;   // the share of sunlight that reaches it (the shade map)
    bool onMap = true;  // minimap views draw it too
};

// Instances of a mesh rebuilt every frame (bursts).
struct DynamicBatch {
    int mesh = 0;
    std::vector<InstanceData> instances;
};

enum class DrawKind {
    Solid,         // batch `index` with the lit instanced shader
    Dots,          // batch `index` as flat dots (minimaps)
    Posed,         // every posed draw
    Blocks,        // the arena's blocks
    Ground,        // the land round the arena, to the horizon
    Sky,           // the background gradient, at the far plane
    Shadows,       // blob shadows of batch `index`
    PosedShadows,  // blob shadows of the posed draws
    Burst,         // dynamic batch `index`
    Nav,           // the navigation view
};
struct DrawItem {
    DrawKind kind;
    int index = -1;
};

struct CameraView {
    glm::mat4 viewProj{1.0f};
    Vec3 eye{0.0f};
    int x = 0, y = 0, w = 0, h = 0;  // viewport, pixels from the bottom-left
    glm::mat4 inverseViewProj{1.0f};
    bool scissor = false;    // a view into a widget's rectangle
    bool clearColor = true;  // clear colour and depth (else depth only)
    Vec4 clear{0.0f};
    std::vector<DrawItem> items;  // in drawing order
};

// Widgets: one vertex layout for rounded rectangles, pictures and glyphs.
struct UiVertex {
    float pos[2];
    float uv[2];
    float local[2];
    uint8_t color[4];
    float shape[4];  // mode, half width, half height, corner radius
    float extra[4];  // outline thickness, radial fill, text distance scale
};
static_assert(sizeof(UiVertex) == 60);
enum UiMode { kUiRect = 0, kUiPicture = 1, kUiGlyph = 2 };

// A run of widget quads, then (mapAfter >= 0) the minimap view of that index on top of them.
struct UiSegment {
    size_t firstQuad = 0, quads = 0;
    int mapAfter = -1;
};

// What the last frame drew, for benchmarks and tests.
struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;     // instanced meshes drawn (all cameras)
    int characters = 0;        // posed meshes drawn (all cameras)
    int blocks = 0;            // blocks in the arena
    int widgets = 0;           // widgets drawn
    int instancesUpdated = 0;  // instances whose data changed this frame
    int cameras = 0;
};

// The scene's look as the shaders read it (scene_look.h): plain when not styled.
struct LookUniforms {
    bool styled = false;
    Vec3 skyTop{0.0f}, skyHorizon{0.0f};
    Vec3 sunDirection{0.0f, 1.0f, 0.0f}, sunColor{0.0f}, skyFill{0.0f}, groundFill{0.0f};
    float hazeStart = 0.0f;
    float hazeScale = 0.0f;  // 0: no haze
    float shadowStrength = 0.0f, contactShade = 0.0f;
    // Per surface: colour and pattern, accent and scale, trim and its height, the share of the
    // block's colour, the variation and the stripes.
    Vec4 surfaceColor[kMaxSurfaces], surfaceAccent[kMaxSurfaces], surfaceTrim[kMaxSurfaces],
        surfaceMix[kMaxSurfaces];
    // The shade map's place: x0, z0 and one over its width and depth in world units.
    Vec4 shadeRect{0.0f, 0.0f, 0.0f, 0.0f};
    // The patterns (SurfacePattern, one bit each) that blocks wear, each drawn by a pass of its
    // own, and the land's.
    uint32_t blockPatterns = 0;
    int groundPattern = 0;
    // The land as the sky's pass draws it (a plain to the horizon): its lit colour and the
    // height of its top (far overhead when there is none).
    Vec4 land{0.0f};
    // The footprint (x0, z0, x1, z1) of the floor that hides the land under it from every view
    // above the land, so the land's pass leaves it out (x0 >= x1: none).
    Vec4 landHole{0.0f};
};

struct FramePlan {
    int width = 0, height = 0;
    float time = 0.0f;
    Vec4 background{0.0f};  // behind the widgets when the scene has no camera
    std::vector<CameraView> mainViews, mapViews;
    std::vector<PosedDraw> posed;
    std::vector<ShadowData> posedShadows;
    std::vector<DynamicBatch> bursts;
    std::vector<uint32_t> batchCounts;  // instances of each batch to draw (the front end's)
    uint32_t blockCount = 0;
    std::vector<UiVertex> uiVertices;
    std::vector<UiSegment> ui;
    LookUniforms look;
    // The shade map to draw with (the front end's; read when the plan is uploaded) and the
    // land round the arena (one block instance, drawn when `ground` is set).
    const ShadeMap* shade = nullptr;
    bool ground = false;
    InstanceData groundInstance{};
    std::vector<Vec3> navVertices;  // triangles, then lines
    size_t navTriangleVertices = 0;
    // Which front end made the plan and its frame number: a back end that did not upload the
    // previous frame of the same front end uploads every batch in full.
    uint64_t source = 0, serial = 0;
    bool valid = false;
};

// Whether `now` draws exactly the picture `shown` drew: nothing uploaded to the batches, moved,
// posed, written or lit differently, and no clock-driven drawing (spinning meshes, bursts)
// while the clock moved. A still screen is then left on the screen as it is.
bool SamePicture(const FramePlan& shown, const FramePlan& now,
                 const std::vector<InstanceBatch>& batches);

}  // namespace glint
