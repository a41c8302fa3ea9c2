#pragma once
// Draws a world with OpenGL (3.3 core or ES 3.0): the cameras' views of the arena blocks, the
// meshes (instanced, one call per mesh kind), the posed characters, blob shadows and pickup
// bursts, then the widgets on top, with minimap cameras drawn into their widgets' rectangles.
//
// Each frame is prepared from the world into GPU buffers and a list of passes, then drawn.
// The buffers and passes stay until the next frame, so the last frame can be drawn again
// (for a screenshot of exactly what was shown) without the world.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/shaders.h"

namespace glint {

class World;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;     // instanced meshes drawn (all cameras)
    int characters = 0;        // characters drawn (all cameras)
    int blocks = 0;            // blocks in the arena
    int widgets = 0;           // widgets drawn
    int instancesUpdated = 0;  // instances whose data changed this frame
    int cameras = 0;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL context. Compiles the shaders, builds meshes, pictures and fonts.
    bool Init(GlFlavour flavour, std::string* error);
    // Prepares and draws one frame of `world` into the default framebuffer of `pixels` size.
    void Render(World& world, Vec2 pixels);
    // Draws the last prepared frame again (nothing from the world is read).
    void Redraw();
    void SetNavDebug(bool on) { navDebug_ = on; }
    bool navDebug() const { return navDebug_; }
    const RenderStats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool navDebug_ = false;
    RenderStats stats_;
};

}  // namespace glint
