// The walkable surface: the nearest point on the mesh, heights, moves along it and paths
// over it.
#include "engine/nav/recast_nav_impl.h"

namespace glint {

using namespace recast;

// The polygon nearest to p within the given half extents, and the point on it.
dtPolyRef RecastNav::Impl::Nearest(glm::vec3 p, glm::vec3 half, glm::vec3& onMesh) const {
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(query->findNearestPoly(F(p), F(half), &filter, &ref, pt)) || !ref) return 0;
    onMesh = V(pt);
    return ref;
}

// Looks close first, then wider; `anywhere` finally searches the whole mesh, for
// destinations that should lead somewhere however far off they are. The search only sees
// polygons whose bounds touch the box, so a point found farther out than the box reaches
// may not be the nearest one: that takes the next, wider look.
dtPolyRef RecastNav::Impl::Snap(glm::vec3 p, bool anywhere, glm::vec3& onMesh) const {
    if (!query || !Finite(p)) return 0;
    for (float reach : {2.0f, 8.0f}) {
        const dtPolyRef r = Nearest(p, {reach, 2.0f * reach, reach}, onMesh);
        if (r && Flat(p, onMesh) <= reach) return r;
    }
    if (!anywhere) return 0;
    const glm::vec3 reach = glm::max(glm::abs(p - meshMin), glm::abs(p - meshMax));
    return Nearest(p, reach + 1.0f, onMesh);
}

// Most of an arena is level floor, where the height is the polygon's own: it is read once
// per level polygon, and only sloped ones (ramps) ask for the height under the point.
void RecastNav::Impl::SetHeight(dtPolyRef ref, glm::vec3& p) const {
    float h;
    if (LevelHeight(ref, h) || dtStatusSucceed(query->getPolyHeight(ref, F(p), &h))) p.y = h;
}

// Whether `p` lies inside the ground polygon `ref`, seen from above.
bool RecastNav::Impl::InsidePolygon(dtPolyRef ref, const glm::vec3& p) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND)
        return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int i = 0; i < poly->vertCount; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return dtPointInPolygon(&p.x, verts, poly->vertCount);
}

bool RecastNav::Impl::LevelHeight(dtPolyRef ref, float& h) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return false;
    const size_t ip = static_cast<size_t>(poly - tile->polys);
    if (tile != levelTile) {
        levelTile = tile;
        level.assign(static_cast<size_t>(tile->header->polyCount), kUnknown);
    }
    float& known = level[ip];
    if (std::isnan(known)) known = ReadLevel(*tile, *poly, ip);
    h = known;
    return std::isfinite(known);
}

// The polygon's height when all its corners and detail points share it; infinity if not.
float RecastNav::Impl::ReadLevel(const dtMeshTile& tile, const dtPoly& poly, size_t ip) {
    constexpr float kSame = 1e-3f;
    const float y = tile.verts[poly.verts[0] * 3 + 1];
    for (int i = 1; i < poly.vertCount; ++i)
        if (std::abs(tile.verts[poly.verts[i] * 3 + 1] - y) > kSame) return kSloped;
    if (tile.detailMeshes) {
        const dtPolyDetail& d = tile.detailMeshes[ip];
        for (unsigned k = 0; k < d.vertCount; ++k)
            if (std::abs(tile.detailVerts[(d.vertBase + k) * 3 + 1] - y) > kSame) return kSloped;
    }
    return y;
}

glm::vec3 RecastNav::MoveAlongSurface(glm::vec3 from, glm::vec3 to) {
    Impl& m = *impl_;
    if (!m.mesh) return to;
    if (!Finite(to)) return from;
    if (!Finite(from)) return to;
    dtPolyRef ref = 0;
    glm::vec3 start;
    // The player moves once a frame from where the last call left it: skip the search then.
    if (m.lastMoveRef && glm::distance(from, m.lastMovePos) < 1e-4f &&
        m.mesh->isValidPolyRef(m.lastMoveRef)) {
        ref = m.lastMoveRef;
        start = m.lastMovePos;
    } else {
        ref = m.Snap(from, false, start);
        if (!ref) return to;  // nowhere near the mesh: nothing to hold it to
    }
    constexpr int kMaxVisited = 64;
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    float result[3];
    const dtStatus status = m.query->moveAlongSurface(ref, F(start), F(to), &m.filter, result,
                                                      visited, &nvisited, kMaxVisited);
    if (dtStatusFailed(status)) return start;
    glm::vec3 p = V(result);
    dtPolyRef end = nvisited > 0 ? visited[nvisited - 1] : ref;
    if (status & DT_BUFFER_TOO_SMALL) {  // a very long move: find the polygon it ended on
        glm::vec3 on;
        if (dtPolyRef r = m.Nearest(p, {0.5f, 4.0f, 0.5f}, on)) end = r;
    }
    m.SetHeight(end, p);
    m.lastMoveRef = end;
    m.lastMovePos = p;
    return p;
}

glm::vec3 RecastNav::SnapToSurface(glm::vec3 p) {
    const Impl& m = *impl_;
    glm::vec3 on;
    const dtPolyRef ref = m.Snap(p, false, on);
    if (!ref) return p;
    m.SetHeight(ref, on);
    return on;
}

bool RecastNav::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    corners.clear();
    Impl& m = *impl_;
    if (!m.mesh) return NavSystem::FindPath(from, to, corners);
    glm::vec3 start, end;
    const dtPolyRef startRef = m.Snap(from, true, start);
    const dtPolyRef endRef = m.Snap(to, true, end);
    if (!startRef || !endRef) return false;
    // The buffers are kept from call to call: the bot asks for a path every frame, and
    // clearing 64 KB each time cost more than the search.
    constexpr int kMaxPolys = 4096;
    std::vector<dtPolyRef>& polys = m.findPolys;
    std::vector<float>& straight = m.findStraight;
    polys.resize(kMaxPolys);
    straight.resize(static_cast<size_t>(kMaxPolys) * 3);
    int npolys = 0;
    const dtStatus status = m.query->findPath(startRef, endRef, F(start), F(end), &m.filter,
                                              polys.data(), &npolys, kMaxPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    // A partial path ends at the polygon nearest the target: head for the point on it.
    glm::vec3 goal = end;
    const bool complete =
        polys[static_cast<size_t>(npolys - 1)] == endRef && !(status & DT_PARTIAL_RESULT);
    if (!complete) {
        float closest[3];
        if (dtStatusFailed(m.query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)],
                                                       F(end), closest, nullptr)))
            return false;
        goal = V(closest);
    }
    int ncorners = 0;
    if (dtStatusFailed(m.query->findStraightPath(F(start), F(goal), polys.data(), npolys,
                                                 straight.data(), nullptr, nullptr, &ncorners,
                                                 kMaxPolys)))
        return false;
    corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) corners.push_back(V(&straight[static_cast<size_t>(i) * 3]));
    return complete;
}

void RecastNav::DebugTriangles(std::vector<glm::vec3>& out) const {
    out.clear();
    const Impl& m = *impl_;
    if (!m.mesh) return;
    const dtNavMesh& nm = *m.mesh;
    for (int t = 0; t < nm.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nm.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* tri = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    const float* v =
                        tri[k] < poly.vertCount
                            ? &tile->verts[poly.verts[tri[k]] * 3]
                            : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    out.push_back(V(v));
                }
            }
        }
    }
}

}  // namespace glint
