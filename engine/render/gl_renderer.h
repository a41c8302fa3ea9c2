#pragma once
// Draws a world with OpenGL (3.3 core or ES 3.0): the cameras' views of the arena blocks and
// meshes, blob shadows and bursts, then the widgets on top, with minimap cameras drawn into
// their widgets' rectangles.
//
// Two halves: the world's RenderScene (render_scene.h, the front end) keeps what to draw up to
// date as components change and plans each frame; GlBackend (gl_backend.h) uploads what changed
// and issues the GL calls. The plan stays until the next frame, so the last frame can be drawn
// again (for a screenshot of exactly what was shown) without the world.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/frame_plan.h"
#include "engine/render/shaders.h"

namespace glint {

class World;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL context. Compiles the shaders and loads the fonts.
    bool Init(GlFlavour flavour, std::string* error);
    // Prepares one frame of `world` for the default framebuffer of `pixels` size and draws it,
    // unless it would show exactly the picture drawn last (a still screen: a menu nobody
    // touches, a paused level), which is left on the screen as it is. Returns whether it drew
    // (whether the caller has a new picture to show).
    bool Render(World& world, Vec2 pixels);
    // The picture on the screen was lost (the window was uncovered, resized or shown again):
    // the next Render draws whatever it plans.
    void Invalidate() { shownValid_ = false; }
    // Draws the last prepared frame again (nothing from the world is read).
    void Redraw();
    void SetNavDebug(bool on) { navDebug_ = on; }
    bool navDebug() const { return navDebug_; }
    const RenderStats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool navDebug_ = false;
    bool shownValid_ = false;  // the picture on the screen is the last one drawn
    RenderStats stats_;
};

}  // namespace glint
