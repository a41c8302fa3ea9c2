#include "engine/nav/recast_mesh_build.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace glint::nav {
namespace {

// Keeps the last error Recast logs, so a failed step can say why.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(len, 0)));
    }
};

template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, FreeWith<rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, FreeWith<rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, FreeWith<rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, FreeWith<rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, FreeWith<rcFreePolyMeshDetail>>;

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::quat SafeRotation(glm::quat q) {
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!std::isfinite(len2) || len2 < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / std::sqrt(len2);
}

// Convex hull of points in the xz plane (monotone chain), counter-clockwise.
std::vector<glm::vec2> Hull(std::vector<glm::vec2> pts) {
    std::sort(pts.begin(), pts.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<glm::vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}

std::string Fail(const std::string& scene, const std::string& step, const std::string& why) {
    std::string msg = "navigation mesh for scene '" + scene + "': " + step + " failed";
    if (!why.empty()) msg += ": " + why;
    return msg;
}

std::string SettingsProblem(const NavBuildSettings& s) {
    auto bad = [](float v, float lo, float hi) { return !std::isfinite(v) || v < lo || v > hi; };
    if (bad(s.cellSize, 0.01f, 10.0f)) return "cellSize must be between 0.01 and 10";
    if (bad(s.cellHeight, 0.01f, 10.0f)) return "cellHeight must be between 0.01 and 10";
    if (bad(s.agentHeight, 0.01f, 100.0f)) return "agentHeight must be between 0.01 and 100";
    if (bad(s.agentRadius, 0.0f, 100.0f)) return "agentRadius must be between 0 and 100";
    if (bad(s.agentMaxClimb, 0.0f, 100.0f)) return "agentMaxClimb must be between 0 and 100";
    if (bad(s.agentMaxSlope, 0.0f, 89.9f)) return "agentMaxSlope must be between 0 and 89.9";
    return {};
}

// Heights in the mesh come from the voxel grid, so they sit up to a few cell heights above
// the real surface. Moves every mesh vertex onto the nearest walkable face below or at it
// (within `below` .. `above`), so agents stand on the ground rather than hover over it.
class HeightFitter {
public:
    HeightFitter(const std::vector<float>& verts, const std::vector<int>& tris,
                 const std::vector<unsigned char>& areas, float below, float above)
        : below_(below), above_(above) {
        for (size_t t = 0; t < areas.size(); ++t) {
            if (areas[t] == RC_NULL_AREA) continue;
            Tri tri;
            for (int k = 0; k < 3; ++k) {
                const float* v = &verts[3 * static_cast<size_t>(tris[3 * t + k])];
                tri.v[k] = glm::vec3(v[0], v[1], v[2]);
            }
            tri.lo = glm::min(glm::min(tri.v[0], tri.v[1]), tri.v[2]);
            tri.hi = glm::max(glm::max(tri.v[0], tri.v[1]), tri.v[2]);
            tris_.push_back(tri);
        }
    }

    void Fit(float* v) const {
        constexpr float eps = 1e-3f;
        float best = v[1];
        float bestGap = std::numeric_limits<float>::max();
        for (const Tri& t : tris_) {
            if (v[0] < t.lo.x - eps || v[0] > t.hi.x + eps || v[2] < t.lo.z - eps ||
                v[2] > t.hi.z + eps)
                continue;
            // Barycentric coordinates in the xz plane.
            const glm::vec2 a(t.v[0].x, t.v[0].z), b(t.v[1].x, t.v[1].z), c(t.v[2].x, t.v[2].z);
            const glm::vec2 p(v[0], v[2]);
            const float den = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
            if (std::abs(den) < 1e-9f) continue;  // a vertical face
            const float wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / den;
            const float wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / den;
            const float wc = 1.0f - wa - wb;
            if (wa < -eps || wb < -eps || wc < -eps) continue;
            const float h = wa * t.v[0].y + wb * t.v[1].y + wc * t.v[2].y;
            if (h < v[1] - below_ || h > v[1] + above_) continue;
            if (std::abs(h - v[1]) < bestGap) {
                bestGap = std::abs(h - v[1]);
                best = h;
            }
        }
        v[1] = best;
    }

private:
    struct Tri {
        glm::vec3 v[3], lo, hi;
    };
    std::vector<Tri> tris_;
    float below_, above_;
};

}  // namespace

void BoxCorners(const NavBox& box, glm::vec3 out[8]) {
    const glm::quat q = SafeRotation(box.rotation);
    const glm::vec3 h = glm::abs(box.size) * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        out[i] = box.center + q * local;
    }
}

std::string MeshBuilderStamp() {
    // The time this file was compiled: any change to the builder makes kept meshes stale.
    return __DATE__ " " __TIME__;
}

NavMeshPtr BuildNavMesh(const std::string& sceneName, const std::vector<NavBox>& boxes,
                        const NavBuildSettings& settings, std::string& error) {
    if (std::string problem = SettingsProblem(settings); !problem.empty()) {
        error = Fail(sceneName, "checking the navigation settings", problem);
        return nullptr;
    }

    // Every face of every box is rasterized, so solid boxes give clearance (nothing walks
    // under a low beam). Only faces of walkable boxes that point up within the slope limit
    // are ground; a rotated box's upward face counts, so a tilted box is a ramp.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<const NavBox*> solids;
    const float minUp = std::cos(glm::radians(settings.agentMaxSlope));
    int walkableTris = 0, skipped = 0;
    for (const NavBox& box : boxes) {
        if (!Finite(box.center) || !Finite(box.size)) {
            ++skipped;
            continue;
        }
        glm::vec3 c[8];
        BoxCorners(box, c);
        const glm::quat q = SafeRotation(box.rotation);
        const int base = static_cast<int>(verts.size() / 3);
        for (const glm::vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
        for (int axis = 0; axis < 3; ++axis) {
            const int b = 1 << ((axis + 1) % 3), d = 1 << ((axis + 2) % 3);
            for (int side = 0; side < 2; ++side) {
                const int a = side ? (1 << axis) : 0;
                int quad[4] = {a, a | b, a | b | d, a | d};
                glm::vec3 outward(0.0f);
                outward[axis] = side ? 1.0f : -1.0f;
                outward = q * outward;
                const glm::vec3 n = glm::cross(c[quad[1]] - c[quad[0]], c[quad[2]] - c[quad[0]]);
                if (glm::dot(n, outward) < 0.0f) std::swap(quad[1], quad[3]);
                const bool ground = box.walkable && outward.y > minUp;
                for (int t = 0; t < 2; ++t) {
                    tris.insert(tris.end(),
                                {base + quad[0], base + quad[1 + t], base + quad[2 + t]});
                    areas.push_back(ground ? RC_WALKABLE_AREA : RC_NULL_AREA);
                    walkableTris += ground ? 1 : 0;
                }
            }
        }
        if (!box.walkable) solids.push_back(&box);
    }
    if (walkableTris == 0) {
        error = Fail(sceneName, "collecting walkable geometry",
                     std::to_string(boxes.size()) + " boxes (" + std::to_string(skipped) +
                         " broken), none walkable with a face flat enough to stand on");
        return nullptr;
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(2.0f / (cfg.cs * cfg.cs));     // islands under 2 m2
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));  // regions under 20 m2
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(areas.size());
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    cfg.bmin[1] -= settings.agentMaxClimb + cfg.ch;  // room for marking below the lowest box
    // Sized in doubles first: a block a billion units wide would overflow the grid's int sizes
    // (and ask for terabytes). The build's time grows with the area and, faster, with the
    // longest side (a floor 19,467 cells long and 180 deep took 11 s, a square of 1,000 a side
    // 0.8 s), and it runs before the scene's first frame, so a grid far past any real scene's
    // (the largest level's is 240 x 224) is refused rather than freezing the game. The limits
    // also keep the polygon mesh's corners within its 16-bit cell numbers.
    const double cellsX = std::ceil((double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
    const double cellsZ = std::ceil((double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
    constexpr double kMaxCells = 1024.0 * 1024.0;
    constexpr double kMaxSideCells = 4096.0;
    if (!(cellsX * cellsZ <= kMaxCells) || !(cellsX <= kMaxSideCells) ||
        !(cellsZ <= kMaxSideCells)) {
        char spans[64];
        std::snprintf(spans, sizeof spans, "%.0f x %.0f", cellsX, cellsZ);
        error = Fail(sceneName, "sizing the grid",
                     std::string("the geometry spans ") + spans + " cells; use a larger cellSize");
        return nullptr;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width < 1 || cfg.height < 1) {
        // Recast reads past an empty grid: geometry that is all flat boxes of no width.
        error = Fail(sceneName, "sizing the grid",
                     "the geometry has no width or no depth (every box is of size 0 there)");
        return nullptr;
    }

    BuildContext ctx;
    auto step = [&](bool ok, const char* what) {
        if (!ok) error = Fail(sceneName, what, ctx.lastError);
        return ok;
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!step(solid && rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                           cfg.cs, cfg.ch),
              "creating the heightfield") ||
        !step(rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris,
                                   *solid, cfg.walkableClimb),
              "rasterizing the boxes"))
        return nullptr;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!step(chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid,
                                               *chf),
              "compacting the heightfield"))
        return nullptr;
    solid.reset();

    // Surfaces alone leave the floor under a solid box walkable (the gap up to the box's top
    // is tall enough to stand in), so cut each solid box's footprint out before eroding; the
    // erosion then keeps agents a radius away from it. The range starts a climb below the box
    // so the floor it stands on is caught.
    for (const NavBox* box : solids) {
        glm::vec3 c[8];
        BoxCorners(*box, c);
        std::vector<glm::vec2> foot;
        float hmin = c[0].y, hmax = c[0].y;
        for (const glm::vec3& v : c) {
            foot.emplace_back(v.x, v.z);
            hmin = std::min(hmin, v.y);
            hmax = std::max(hmax, v.y);
        }
        const std::vector<glm::vec2> hull = Hull(foot);
        if (hull.size() < 3) continue;  // no footprint (a zero-sized box)
        std::vector<float> poly;
        for (glm::vec2 p : hull) poly.insert(poly.end(), {p.x, hmin, p.y});
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()),
                             hmin - settings.agentMaxClimb, hmax, RC_NULL_AREA, *chf);
    }

    ContoursPtr cset(rcAllocContourSet());
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!step(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf), "eroding by the agent radius") ||
        !step(rcBuildDistanceField(&ctx, *chf), "building the distance field") ||
        !step(rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea),
              "building regions") ||
        !step(
            cset && rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset),
            "tracing contours"))
        return nullptr;
    if (cset->nconts == 0) {
        error = Fail(sceneName, "tracing contours",
                     "nothing walkable is left once the agent radius is kept clear of edges");
        return nullptr;
    }
    if (!step(pmesh && rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh),
              "building polygons") ||
        !step(dmesh && rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *dmesh),
              "building the height detail"))
        return nullptr;
    if (pmesh->npolys == 0) {
        error = Fail(sceneName, "building polygons", "no walkable polygons");
        return nullptr;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_NULL_AREA ? 0 : kWalkFlag;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = Fail(sceneName, "packing the Detour mesh",
                     std::to_string(pmesh->nverts) + " vertices, " + std::to_string(pmesh->npolys) +
                         " polygons (at most 65534 vertices)");
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        error = Fail(sceneName, "allocating the Detour mesh", "out of memory");
        return nullptr;
    }
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = Fail(sceneName, "initialising the Detour mesh", "");
        return nullptr;
    }
    // The tile's vertex arrays live in `data`, which the mesh owns but does not share.
    const HeightFitter fitter(verts, tris, areas, 3.0f * cfg.ch + cfg.cs, cfg.ch);
    auto* tile = const_cast<dtMeshTile*>(static_cast<const dtNavMesh*>(mesh.get())->getTile(0));
    for (int i = 0; i < tile->header->vertCount; ++i) fitter.Fit(&tile->verts[3 * i]);
    for (int i = 0; i < tile->header->detailVertCount; ++i) fitter.Fit(&tile->detailVerts[3 * i]);
    return mesh;
}

}  // namespace glint::nav
