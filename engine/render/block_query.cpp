/*
 * Finds the first block a segment enters with a slab test: RenderScene lists the blocks near the
 * segment's bounding box, each one's toLocal carries the segment into its unit cube, and the
 * smallest entry fraction wins.
 */
#include "engine/render/block_query.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_scene.h"

namespace glint {

bool SegmentHitsBlock(World& world, Vec3 from, Vec3 to, BlockHit* hit) {
    const Vec3 lo = glm::min(from, to), hi = glm::max(from, to);
    // Above any possible entry fraction (at most 1), so the first hit is accepted.
    float nearest = 2.0f;
    const Block* found = nullptr;
    thread_local std::vector<const RenderScene::BlockBox*> near;
    world.System<RenderScene>().BlocksNear(lo, hi, near);
    for (const RenderScene::BlockBox* b : near) {
        const RenderScene::BlockBox& box = *b;
        // In the block's own unit cube the segment keeps its parameter (the map is affine).
        const Vec3 a(box.toLocal * Vec4(from, 1.0f));
        const Vec3 d = Vec3(box.toLocal * Vec4(to, 1.0f)) - a;
        float enter = 0.0f, exit = 1.0f;
        bool misses = false;
        for (int axis = 0; axis < 3 && !misses; ++axis) {
            if (std::fabs(d[axis]) < 1e-9f) {
                misses = std::fabs(a[axis]) > 0.5f;  // parallel to this pair of faces
                continue;
            }
            // With a = -2 and d = 4 the faces are crossed at 0.375 and 0.625; a negative d gives
            // them in reverse, hence the swap.
            float t0 = (-0.5f - a[axis]) / d[axis], t1 = (0.5f - a[axis]) / d[axis];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            exit = std::min(exit, t1);
            misses = enter > exit;
        }
        if (misses || enter >= nearest) continue;
        nearest = enter;
        found = box.block;
    }
    if (!found) return false;
    if (hit) *hit = {nearest, from + (to - from) * nearest, found};
    return true;
}

}  // namespace glint
