// The front end's camera views: each shown camera becomes a view (the whole screen, or the
// rectangle of its display widget) with its own draw list, and the navigation view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_scene.h"
#include "engine/scene/debug_lines.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {

// Broken camera numbers (zero, negative, not a number) fall back to sane ones.
float Sane(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) && v >= lo ? std::min(v, hi) : fallback;
}

}  // namespace

float VerticalFieldOfView(const Camera& cam, float aspect) {
    const float fov = std::clamp(Sane(cam.fieldOfView, 1.0f, 170.0f, 60.0f), 1.0f, 170.0f);
    if (!(aspect > 0.0f) || aspect >= 1.0f) return fov;
    // Upright: the angle spans the shorter, horizontal side, so a phone held either way shows
    // the character at the same size.
    const float half = std::atan(std::tan(glm::radians(fov) * 0.5f) / aspect);
    return std::min(glm::degrees(2.0f * half), 170.0f);
}

namespace {

glm::mat4 Projection(const Camera& cam, float aspect) {
    const float nearClip = Sane(cam.nearClip, 0.001f, 1e4f, 0.1f);
    const float farClip = std::max(Sane(cam.farClip, 0.01f, 1e6f, 300.0f), nearClip + 0.01f);
    if (cam.orthographic) {
        const float hs = Sane(cam.orthographicSize, 0.01f, 1e5f, 10.0f);
        return glm::orthoLH_NO(-hs * aspect, hs * aspect, -hs, hs, nearClip, farClip);
    }
    glm::mat4 p = glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(cam, aspect)), aspect,
                                        nearClip, farClip);
    // The lens shift moves the picture on the screen without turning the camera: clip x and y
    // gain the shift times w (the view depth).
    const Vec2 shift(
        std::isfinite(cam.lensShift.x) ? std::clamp(cam.lensShift.x, -2.0f, 2.0f) : 0.0f,
        std::isfinite(cam.lensShift.y) ? std::clamp(cam.lensShift.y, -2.0f, 2.0f) : 0.0f);
    p[2][0] += shift.x;
    p[2][1] += shift.y;
    return p;
}

// Whether any of the box may be seen: false when all its corners lie beyond one side of the
// view.
bool BoxInView(const glm::mat4& viewProj, Vec3 lo, Vec3 hi) {
    if (!(lo.x <= hi.x)) return false;  // an empty box
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 8; ++c) {
        const Vec4 p = viewProj * Vec4((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y,
                                       (c & 4) ? hi.z : lo.z, 1.0f);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

}  // namespace

glm::mat4 CameraViewProjection(const Camera& cam, Vec2 viewPixels) {
    const float aspect = viewPixels.y > 0.0f ? viewPixels.x / viewPixels.y : 1.0f;
    const Transform& t = cam.transform();
    const Vec3 eye = t.position();
    return Projection(cam, aspect) * glm::lookAtLH(eye, eye + t.forward(), t.up());
}

void RenderScene::PlanViews(const ScreenLayout& screen, FramePlan& plan) {
    plan.mainViews.clear();
    plan.mapViews.clear();
    maps_.clear();
    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : order) {
        CameraView view;
        const Widget* target = cam->display.get();
        const bool map = target != nullptr;
        if (map) {
            // A camera bound to a hidden widget draws nothing.
            if (target->destroyPending() || !target->gameObject().activeInHierarchy()) continue;
            const Rect r = WidgetPixelRect(*target, screen);
            view.x = static_cast<int>(std::floor(r.x0));
            view.w = static_cast<int>(std::ceil(r.x1)) - view.x;
            view.h = static_cast<int>(std::ceil(r.y1) - std::floor(r.y0));
            view.y = plan.height - static_cast<int>(std::ceil(r.y1));
            if (view.w <= 0 || view.h <= 0) continue;
            view.scissor = true;
        } else {
            view.w = plan.width;
            view.h = plan.height;
        }
        const bool first = !map && plan.mainViews.empty();
        view.clearColor = map || first;
        view.clear = cam->clearColor;
        const Transform& t = cam->transform();
        view.eye = t.position();
        view.viewProj = CameraViewProjection(
            *cam, Vec2(static_cast<float>(view.w), static_cast<float>(view.h)));
        view.inverseViewProj = glm::inverse(view.viewProj);

        // Opaque things near to far (the arena's pieces, its blocks with the big floor, the
        // props round it; so that hidden floor pixels are never shaded), the sky with the land
        // behind them, then the see-through layers.
        auto add = [&view](DrawKind kind, int index = -1) { view.items.push_back({kind, index}); };
        auto solids = [&](bool props) {
            for (size_t b = 1; b < data_.size(); ++b) {
                if (!plan.batchCounts[b] || kept_[b].props != props) continue;
                if (props && !BoxInView(view.viewProj, kept_[b].lo, kept_[b].hi)) continue;
                const MapStyle style = MeshAt(data_[b].mesh).material.onMap;
                if (!map || style == MapStyle::Model)
                    add(DrawKind::Solid, static_cast<int>(b));
                else if (style == MapStyle::Dot)
                    add(DrawKind::Dots, static_cast<int>(b));
            }
        };
        solids(false);
        if (!plan.posed.empty()) add(DrawKind::Posed);
        // The blocks, the props, then the widest block's pattern (the floor's, the lawn's), which
        // lies under or behind most of the rest.
        if (plan.blockCount) add(DrawKind::Blocks, 0);
        solids(true);
        if (plan.blockCount && plan.look.styled) add(DrawKind::Blocks, 1);
        // The land round the arena: the sky's pass draws it in a scene's look.
        if (plan.ground && !map && !plan.look.styled) add(DrawKind::Ground);
        if (first) add(DrawKind::Sky);
        if (!map) {
            // Seen from above, shadows hide under their objects: the maps skip them.
            for (size_t b = 1; b < data_.size(); ++b)
                if (plan.batchCounts[b] && MeshAt(data_[b].mesh).material.shadow &&
                    (!kept_[b].props || BoxInView(view.viewProj, kept_[b].lo, kept_[b].hi)))
                    add(DrawKind::Shadows, static_cast<int>(b));
            if (!plan.posedShadows.empty()) add(DrawKind::PosedShadows);
        }
        for (size_t d = 0; d < plan.bursts.size(); ++d) add(DrawKind::Burst, static_cast<int>(d));
        if (!map && !plan.navVertices.empty()) add(DrawKind::Nav);

        if (map) {
            maps_.push_back({target, static_cast<int>(plan.mapViews.size())});
            plan.mapViews.push_back(std::move(view));
        } else {
            plan.mainViews.push_back(std::move(view));
        }
    }
}

void RenderScene::PlanNav(FramePlan& plan) {
    plan.navVertices.clear();
    plan.navTriangleVertices = 0;
    DebugLines& debug = world_.System<DebugLines>();
    debug.wanted = navDebug_;
    if (!navDebug_) return;
    std::vector<Vec3>& v = plan.navVertices;
    for (const Vec3& p : debug.triangles) v.push_back(p + Vec3(0, 0.04f, 0));
    plan.navTriangleVertices = v.size() - v.size() % 3;
    v.resize(plan.navTriangleVertices);
    for (size_t i = 0; i + 1 < debug.lines.size(); i += 2) {
        v.push_back(debug.lines[i] + Vec3(0, 0.12f, 0));
        v.push_back(debug.lines[i + 1] + Vec3(0, 0.12f, 0));
    }
}

}  // namespace glint
