/*
 * Runs a frame in a fixed order: join new pictures to the atlas, let the world's RenderScene fill
 * the plan, upload, then draw only if the picture differs from the last one drawn. The plan and a
 * copy of the drawn one live in Impl, so Redraw can repeat the frame without the world. Init must
 * succeed before the first Render.
 */
#include "engine/render/gl_renderer.h"

#include "engine/core/log.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_scene.h"
#include "engine/render/text.h"
#include "engine/render/ui_builder.h"
#include "engine/scene/world.h"

namespace glint {

struct GlRenderer::Impl {
    GlBackend backend;
    GlyphAtlas glyphs;
    Font regular, bold;
    PictureAtlas pictures;
    UiArt art;
    FramePlan plan;
    FramePlan shown;  // the plan of the picture last drawn
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(GlFlavour flavour, std::string* error) {
    Impl& m = *impl_;
    if (!m.backend.Init(flavour, error)) return false;
    std::string fontError;
    if (!m.regular.Load(kRegularFontPath, m.glyphs, &fontError))
        LogWarning("render", fontError + "; text will not be drawn");
    if (!m.bold.Load(kBoldFontPath, m.glyphs, &fontError))
        LogWarning("render", fontError + "; bold text uses the regular font");
    // These point into this same Impl, which stays at one heap address for the renderer's life.
    m.art = {&m.regular, &m.bold, &m.pictures, &m.glyphs};
    return true;
}

bool GlRenderer::Render(World& world, Vec2 pixels) {
    if (pixels.x < 1.0f || pixels.y < 1.0f) return false;
    Impl& m = *impl_;
    // Pictures registered since the last frame join the atlas before widgets look them up.
    if (m.pictures.Stale()) m.pictures.Build();
    RenderScene& scene = world.System<RenderScene>();
    RenderScene::Inputs in;
    in.pixels = pixels;
    in.navDebug = navDebug_;
    in.art = &m.art;
    scene.Prepare(in, m.plan, stats_);
    const bool same = shownValid_ && SamePicture(m.shown, m.plan, scene.batches());
    m.backend.Upload(m.plan, scene.batches(), m.art);  // nothing to send when it is the same
    // Upload has already run by here, so the GPU holds the data of the current plan, which Redraw
    // would draw.
    if (same) return false;
    m.backend.Execute(m.plan, stats_);
    m.shown = m.plan;
    shownValid_ = true;
    return true;
}

void GlRenderer::Redraw() { impl_->backend.Execute(impl_->plan, stats_); }

}  // namespace glint
