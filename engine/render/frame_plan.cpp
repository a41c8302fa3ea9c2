/*
 * Decides whether a new frame plan would look the same as the one on screen. SamePicture runs a
 * chain of tests that stops at the first difference it finds, with the long vertex arrays last;
 * the helpers compare views, looks and raw arrays. A false answer only costs a redraw, so the
 * tests may be stricter than the eye.
 */
#include "engine/render/frame_plan.h"

#include <cstring>

namespace glint {

namespace {

// Compares bit patterns, so 0.0 and -0.0 differ. T must be free of padding, whose bytes could
// differ between equal values. The empty test keeps memcmp from getting the null pointer that an
// empty vector's data() may return.
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameView(const CameraView& a, const CameraView& b) {
    if (a.viewProj != b.viewProj || a.eye != b.eye || a.x != b.x || a.y != b.y || a.w != b.w ||
        a.h != b.h || a.scissor != b.scissor || a.clearColor != b.clearColor ||
        a.clear != b.clear || a.items.size() != b.items.size())
        return false;
    // The sizes already match, so one index serves both lists. Order counts, because items are
    // drawn in sequence.
    for (size_t i = 0; i < a.items.size(); ++i)
        if (a.items[i].kind != b.items[i].kind || a.items[i].index != b.items[i].index)
            return false;
    return true;
}

bool SameViews(const std::vector<CameraView>& a, const std::vector<CameraView>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameView(a[i], b[i])) return false;
    return true;
}

// Whether the instanced meshes drawn follow the clock (they spin and glint with it).
bool DrawsMeshes(const std::vector<CameraView>& views) {
    for (const CameraView& v : views)
        for (const DrawItem& d : v.items)
            if (d.kind == DrawKind::Solid || d.kind == DrawKind::Dots) return true;
    return false;
}

// Whether the scene's look is drawn the same (it changes with the scene and its blocks).
bool SameLook(const FramePlan& a, const FramePlan& b) {
    // == on C arrays would compare addresses, and InstanceData has no ==, so those two go through
    // memcmp.
    const LookUniforms &x = a.look, &y = b.look;
    return x.styled == y.styled && x.skyTop == y.skyTop && x.skyHorizon == y.skyHorizon &&
           x.sunDirection == y.sunDirection && x.sunColor == y.sunColor &&
           x.hazeScale == y.hazeScale && x.shadeRect == y.shadeRect &&
           x.blockPatterns == y.blockPatterns && x.groundPattern == y.groundPattern &&
           x.land == y.land && x.landHole == y.landHole &&
           std::memcmp(x.surfaceColor, y.surfaceColor, sizeof x.surfaceColor) == 0 &&
           a.ground == b.ground &&
           std::memcmp(&a.groundInstance, &b.groundInstance, sizeof a.groundInstance) == 0;
}

}  // namespace

bool SamePicture(const FramePlan& shown, const FramePlan& now,
                 const std::vector<InstanceBatch>& batches) {
    // The plan holds no batch instances, so their changes show up as upload runs; a single run is
    // enough to redraw.
    for (const InstanceBatch& b : batches)
        if (!b.uploads.empty()) return false;
    // Bursts in the shown plan count as well: when the last one ends, a redraw has to wipe it off
    // the screen.
    if (now.width != shown.width || now.height != shown.height ||
        now.background != shown.background || !now.bursts.empty() || !shown.bursts.empty())
        return false;
    // While the clock stands still, the same time in both plans lets a view with spinning meshes
    // pass.
    if (now.time != shown.time && (DrawsMeshes(now.mainViews) || DrawsMeshes(now.mapViews)))
        return false;
    if (!SameViews(now.mainViews, shown.mainViews) || !SameViews(now.mapViews, shown.mapViews))
        return false;
    if (now.posed.size() != shown.posed.size()) return false;
    for (size_t i = 0; i < now.posed.size(); ++i) {
        const PosedDraw &a = now.posed[i], &b = shown.posed[i];
        if (a.mesh != b.mesh || a.model != b.model || a.pose != b.pose || a.tint != b.tint ||
            a.onMap != b.onMap)
            return false;
    }
    if (!SameLook(now, shown)) return false;
    // Upload runs tell what was rebuilt, not how many instances are drawn, so counts are checked
    // too. The triangle count splits navVertices: 12 points split at 6 are two triangles and three
    // lines, split at 12 four triangles.
    if (now.blockCount != shown.blockCount || now.batchCounts != shown.batchCounts ||
        now.navTriangleVertices != shown.navTriangleVertices)
        return false;
    if (now.ui.size() != shown.ui.size()) return false;
    // Segments only say how quads are grouped and where minimaps go between them; what the quads
    // show is compared in uiVertices below.
    for (size_t i = 0; i < now.ui.size(); ++i)
        if (now.ui[i].firstQuad != shown.ui[i].firstQuad || now.ui[i].quads != shown.ui[i].quads ||
            now.ui[i].mapAfter != shown.ui[i].mapAfter)
            return false;
    return SameBytes(now.uiVertices, shown.uiVertices) &&
           SameBytes(now.posedShadows, shown.posedShadows) &&
           SameBytes(now.navVertices, shown.navVertices);
}

}  // namespace glint
