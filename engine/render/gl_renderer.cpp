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
    m.art = {&m.regular, &m.bold, &m.pictures, &m.glyphs};
    return true;
}

void GlRenderer::Render(World& world, Vec2 pixels) {
    if (pixels.x < 1.0f || pixels.y < 1.0f) return;
    Impl& m = *impl_;
    // Pictures registered since the last frame join the atlas before widgets look them up.
    if (m.pictures.Stale()) m.pictures.Build();
    RenderScene& scene = world.System<RenderScene>();
    RenderScene::Inputs in;
    in.pixels = pixels;
    in.navDebug = navDebug_;
    in.art = &m.art;
    scene.Prepare(in, m.plan, stats_);
    m.backend.Upload(m.plan, scene.batches(), m.art);
    m.backend.Execute(m.plan, stats_);
}

void GlRenderer::Redraw() { impl_->backend.Execute(impl_->plan, stats_); }

}  // namespace glint
