/*
 * Keeps packed instance arrays in step with a world's components and turns them into a FramePlan
 * each frame. Add, Remove and Changed only move slots and mark what is out of date; Prepare then
 * does the work in a fixed order: ground, look and shade, marked instances, posed meshes and
 * bursts, then views and widgets. kept_ and data_ run parallel, batch for batch, with batch 0 for
 * the blocks, and the DrawSlot of a filed component must name its current place.
 */
#include "engine/render/render_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input_router.h"
#include "engine/scene/game_object.h"

namespace glint {

namespace {

// Ids start at 1, so 0 never stands for a scene. Prepare stamps its plans with the id.
uint64_t NextSceneId() {
    static uint64_t last = 0;
    return ++last;
}

// glm stores columns first, hence m[c][r]. The fourth row is dropped, as an affine matrix has 0,
// 0, 0, 1 there; the translation ends up in row[r][3].
void FillRows(const glm::mat4& m, InstanceData& d) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) d.row[r][c] = m[c][r];
}

void FillColor(Vec4 c, InstanceData& d) {
    d.color[0] = c.x;
    d.color[1] = c.y;
    d.color[2] = c.z;
    d.color[3] = c.w;
}

// Maps a unit cube (-0.5 to 0.5) onto the block. The size is applied before the object's
// transform, so the lengths of the first three columns are the full extents in the world.
glm::mat4 BlockMatrix(const Block& b) {
    return b.transform().LocalToWorld() * glm::scale(glm::mat4(1.0f), b.size);
}

// Runs of sorted slot numbers, joined across small gaps: fewer, slightly larger uploads.
void Runs(std::vector<uint32_t>& slots, std::vector<std::pair<uint32_t, uint32_t>>& out) {
    // Ends are exclusive. Slots 3, 4, 10 and 30 give 3 to 11 and 30 to 31: 10 is within 8 of the
    // end at 5, while 30 is more than 8 past 11. The output is added to, so it must be empty at
    // the start.
    constexpr uint32_t kJoinGap = 8;
    std::sort(slots.begin(), slots.end());
    for (uint32_t s : slots) {
        if (!out.empty() && s <= out.back().second + kJoinGap)
            out.back().second = std::max(out.back().second, s + 1);
        else
            out.push_back({s, s + 1});
    }
}

}  // namespace

RenderScene::RenderScene(World& world) : world_(world), id_(NextSceneId()) {
    // Takes index 0 before a mesh can claim it; Erase and RebuildDirty tell a Block from a
    // MeshRenderer by that number.
    data_.emplace_back();  // the blocks
    kept_.emplace_back();
}

// ---- Filing components ------------------------------------------------------------------

int RenderScene::BatchFor(int mesh) {
    // -1 means that the mesh has no batch yet. A batch is kept when its last member leaves, so the
    // batch numbers held in slots stay right.
    if (mesh >= static_cast<int>(batchOfMesh_.size()))
        batchOfMesh_.resize(static_cast<size_t>(mesh) + 1, -1);
    int& batch = batchOfMesh_[static_cast<size_t>(mesh)];
    if (batch < 0) {
        batch = static_cast<int>(data_.size());
        data_.emplace_back().mesh = mesh;
        kept_.emplace_back().mesh = mesh;
    }
    return batch;
}

// The four arrays of a batch share one index and must grow together. The new instance holds no
// data until RebuildDirty fills it, which is why it is marked at once.
void RenderScene::Insert(int batch, Component& c, DrawSlot& slot) {
    Kept& k = kept_[static_cast<size_t>(batch)];
    InstanceBatch& d = data_[static_cast<size_t>(batch)];
    slot.batch = batch;
    slot.index = static_cast<uint32_t>(k.members.size());
    k.members.push_back(&c);
    k.dirtyFlags.push_back(0);
    d.instances.emplace_back();
    d.shadows.emplace_back();
    MarkDirty(batch, slot.index);
}

void RenderScene::Erase(DrawSlot& slot) {
    // The last member moves into the hole, so the batch stays packed.
    Kept& k = kept_[static_cast<size_t>(slot.batch)];
    InstanceBatch& d = data_[static_cast<size_t>(slot.batch)];
    const uint32_t i = slot.index;
    const uint32_t last = static_cast<uint32_t>(k.members.size()) - 1;
    if (i != last) {
        // Members are stored as plain Components, and the batch number is what gives back the real
        // type whose slot_ must follow the move. Removing slot 1 of 4 puts the member of slot 3
        // into slot 1.
        Component* moved = k.members[last];
        k.members[i] = moved;
        (slot.batch == 0 ? static_cast<Block*>(moved)->slot_
                         : static_cast<MeshRenderer*>(moved)->slot_)
            .index = i;
        d.instances[i] = d.instances[last];
        d.shadows[i] = d.shadows[last];
        // With the flag cleared, MarkDirty lists slot i again even if the member that left was
        // marked. The double entry costs nothing much: RebuildDirty clears the flag at the first
        // and skips the second.
        k.dirtyFlags[i] = 0;
        MarkDirty(slot.batch, i);
    }
    // Numbers past the new end may remain in the dirty list; RebuildDirty drops them by comparing
    // with the member count.
    k.members.pop_back();
    k.dirtyFlags.pop_back();
    d.instances.pop_back();
    d.shadows.pop_back();
    // Back to list -1, so a later Add files the component again instead of returning early.
    slot = DrawSlot{};
}

void RenderScene::MarkDirty(int batch, uint32_t index) {
    Kept& k = kept_[static_cast<size_t>(batch)];
    if (k.dirtyFlags[index]) return;
    k.dirtyFlags[index] = 1;
    k.dirty.push_back(index);
    // With nobody drawing (a headless run) the list is never drained, and slots that leave
    // and are taken again come back to it: keep it within the batch's size.
    if (k.dirty.size() > 2 * k.members.size() + 64) {
        // With 10 members this happens at the 85th entry. Collecting the list again from the flags
        // drops doubles and slots that are gone, which leaves 10 at most.
        k.dirty.clear();
        for (uint32_t i = 0; i < k.members.size(); ++i)
            if (k.dirtyFlags[i]) k.dirty.push_back(i);
    }
}

// Counts list entries, doubles and departed slots included, so it can exceed the number of
// instances the next frame rebuilds.
size_t RenderScene::PendingRebuilds() const {
    size_t n = 0;
    for (const Kept& k : kept_) n += k.dirty.size();
    return n;
}

// Prop batches have no members and are passed over here; PlaceProps refills those as a whole.
void RenderScene::MarkAllDirty() {
    for (size_t b = 0; b < kept_.size(); ++b)
        for (uint32_t i = 0; i < kept_[b].members.size(); ++i) MarkDirty(static_cast<int>(b), i);
}

void RenderScene::Add(MeshRenderer& r) {
    if (r.slot_.list >= 0) return;
    int mesh = FindMesh(r.mesh);
    if (mesh < 0) {
        // insert reports true only for a new name, so a missing mesh is logged once per scene
        // however many objects use it.
        if (warnedMeshes_.insert(r.mesh).second)
            LogWarning("render", "unknown mesh '" + r.mesh + "' (object '" + r.gameObject().name() +
                                     "'): drawn as a small white box");
        mesh = kPlaceholderMesh;
    }
    switch (MeshAt(mesh).material.effect) {
        case MeshEffect::Solid:
            r.slot_.list = kSolid;
            Insert(BatchFor(mesh), r, r.slot_);
            break;
        case MeshEffect::Posed:
            // For posed meshes and bursts the slot's batch field holds the mesh number, not a
            // batch: they have no entry in data_, and PlanPosedAndBursts reads the mesh from
            // there.
            r.slot_ = {kPosed, mesh, static_cast<uint32_t>(posed_.size())};
            posed_.push_back(&r);
            break;
        case MeshEffect::Burst:
            r.slot_ = {kBurst, mesh, static_cast<uint32_t>(bursts_.size())};
            // A burst's age counts from here, so hiding and showing the object plays it from the
            // start.
            bursts_.push_back({&r, world_.time()});
            break;
    }
}

void RenderScene::Remove(MeshRenderer& r) {
    const uint32_t i = r.slot_.index;
    switch (r.slot_.list) {
        case kSolid:
            Erase(r.slot_);
            return;
        case kPosed:
            // The last entry fills the hole. If r is itself the last, this assigns it to itself,
            // and the reset after the switch then clears its slot; the reset has to come last for
            // that reason.
            posed_[i] = posed_.back();
            posed_[i]->slot_.index = i;
            posed_.pop_back();
            break;
        case kBurst:
            bursts_[i] = bursts_.back();
            bursts_[i].renderer->slot_.index = i;
            bursts_.pop_back();
            break;
        // A spent burst comes this way: it has already left bursts_, so only its slot is reset.
        default:
            break;
    }
    r.slot_ = DrawSlot{};
}

// Posed meshes and bursts need no mark, as their placement and colour are read afresh each frame.
void RenderScene::Changed(MeshRenderer& r) {
    if (r.slot_.list == kSolid) MarkDirty(r.slot_.batch, r.slot_.index);
}

void RenderScene::Add(Block& b) {
    if (b.slot_.list >= 0) return;
    b.slot_.list = kBlock;
    Insert(0, b, b.slot_);
    // Three things are derived from the blocks: the ground under shadows, the query boxes and the
    // shade map. Each is rebuilt when next needed, so many changes in one frame cost one rebuild.
    groundsDirty_ = boxesDirty_ = shadeDirty_ = true;
}

void RenderScene::Remove(Block& b) {
    if (b.slot_.list != kBlock) return;
    Erase(b.slot_);
    groundsDirty_ = boxesDirty_ = shadeDirty_ = true;
}

void RenderScene::Changed(Block& b) {
    if (b.slot_.list != kBlock) return;
    MarkDirty(0, b.slot_.index);
    groundsDirty_ = boxesDirty_ = shadeDirty_ = true;
}

void RenderScene::Add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderScene::Remove(Camera& c) { std::erase(cameras_, &c); }

// ---- Blocks: the ground for shadows, boxes for queries ------------------------------------

void RenderScene::RebuildGrounds() {
    groundsDirty_ = false;
    grounds_.clear();
    // A running hash over the matrices of the walkable blocks, in member order. When only a wall
    // moves it comes out the same, and the shadows of all objects need not be worked out again.
    uint64_t signature = 1469598103934665603ull;
    for (Component* c : kept_[0].members) {
        const Block& b = *static_cast<Block*>(c);
        if (!b.walkable) continue;
        const glm::mat4 m = BlockMatrix(b);
        const glm::mat3 rot = glm::mat3_cast(b.transform().rotation());
        Ground g;
        g.center = Vec3(m[3]);
        // The transpose of a rotation is its inverse, so this turns a world offset into the
        // block's own axes.
        g.toLocal = glm::transpose(rot);
        // Column lengths include the scale of the object and its parents: a size of 4 under a
        // scale of 2 gives a half extent of 4.
        g.half =
            Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))) * 0.5f;
        g.up = rot * kUp;
        grounds_.push_back(g);
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 3; ++row) {
                uint32_t bits;
                std::memcpy(&bits, &m[col][row], 4);
                signature = (signature ^ bits) * 1099511628211ull;
            }
    }
    if (signature != groundSignature_) {
        // The ground moved: every shadow must find it again.
        groundSignature_ = signature;
        MarkAllDirty();
    }
}

namespace {
constexpr float kBoxCell = 4.0f;      // metres a side
constexpr int64_t kMaxBoxCells = 64;  // boxes over more cells are looked at by every query
int BoxCell(float v) {
    // floor keeps cells even across zero: -0.5 falls in cell -1 and 5 in cell 1. The limits keep
    // an infinite or huge coordinate within what an int can hold.
    const float c = std::floor(v / kBoxCell);
    return c < -1e6f ? -1000000 : c > 1e6f ? 1000000 : static_cast<int>(c);
}
// Each half is made unsigned at 32 bits first; otherwise a negative z would be sign-extended over
// the bits of x.
uint64_t BoxCellKey(int x, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}
}  // namespace

// The pointers handed out lead into boxes_, so they hold only until the boxes are rebuilt after a
// block changes.
void RenderScene::BlocksNear(Vec3 lo, Vec3 hi, std::vector<const BlockBox*>& out) {
    out.clear();
    const std::vector<BlockBox>& boxes = BlockBoxes();
    if (++boxVisit_ == 0) {  // the marks came round: start them afresh
        std::fill(boxSeen_.begin(), boxSeen_.end(), 0);
        boxVisit_ = 1;
    }
    auto take = [&](uint32_t i) {
        // A box is listed in every cell it touches. Stamping it with the number of this query
        // takes it once, without clearing the marks between queries.
        if (boxSeen_[i] == boxVisit_) return;
        boxSeen_[i] = boxVisit_;
        const BlockBox& b = boxes[i];
        // Only a real gap on some axis rejects a box; boxes that just touch the range are taken.
        if (glm::any(glm::lessThan(hi, b.lo)) || glm::any(glm::greaterThan(lo, b.hi))) return;
        out.push_back(&b);
    };
    // Big boxes are not in the grid, so the cell walk below would miss them.
    for (uint32_t i : bigBoxes_) take(i);
    const int x0 = BoxCell(lo.x), x1 = BoxCell(hi.x), z0 = BoxCell(lo.z), z1 = BoxCell(hi.z);
    // A query from 0 to 32 on both axes covers cells 0 to 8, which is 81 cells and over the limit;
    // up to 28 it is 64 and uses the grid. The product is taken in 64 bits because clamped cells
    // can span two million a side.
    if ((int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1) > kMaxBoxCells) {
        for (uint32_t i = 0; i < boxes.size(); ++i) take(i);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            if (auto it = boxGrid_.find(BoxCellKey(x, z)); it != boxGrid_.end())
                for (uint32_t i : it->second) take(i);
    std::sort(out.begin(), out.end());  // the blocks' own order, as a walk of every block has
}

// Rebuilt on demand, so a query made between frames already sees blocks that have just been added
// or moved.
const std::vector<RenderScene::BlockBox>& RenderScene::BlockBoxes() {
    if (!boxesDirty_) return boxes_;
    boxesDirty_ = false;
    boxes_.clear();
    for (Component* c : kept_[0].members) {
        const Block& b = *static_cast<Block*>(c);
        // Written as a negation so that a NaN size is refused too. A size of zero would leave a
        // matrix without an inverse.
        if (!(b.size.x > 0.0f && b.size.y > 0.0f && b.size.z > 0.0f)) continue;
        const glm::mat4 m = BlockMatrix(b);
        BlockBox box;
        box.toLocal = glm::inverse(m);
        box.block = &b;
        box.lo = Vec3(INFINITY);
        box.hi = Vec3(-INFINITY);
        // The three bits of the corner number pick the signs: corner 5 is +x, -y, +z. Taking all
        // eight gives bounds that hold for a turned block.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                             (corner & 4) ? 0.5f : -0.5f);
            const Vec3 p(m * Vec4(local, 1.0f));
            box.lo = glm::min(box.lo, p);
            box.hi = glm::max(box.hi, p);
        }
        // One infinite or NaN bound spoils the whole sum, so a single test keeps such a box out of
        // the list and the grid.
        if (std::isfinite(box.lo.x + box.lo.y + box.lo.z + box.hi.x + box.hi.y + box.hi.z))
            boxes_.push_back(box);
    }
    // The grid of boxes on the ground plane.
    boxGrid_.clear();
    bigBoxes_.clear();
    // The marks go by position in boxes_, so they must be sized anew and start from zero with the
    // new list.
    boxSeen_.assign(boxes_.size(), 0);
    boxVisit_ = 0;
    for (uint32_t i = 0; i < boxes_.size(); ++i) {
        const BlockBox& b = boxes_[i];
        const int x0 = BoxCell(b.lo.x), x1 = BoxCell(b.hi.x), z0 = BoxCell(b.lo.z),
                  z1 = BoxCell(b.hi.z);
        if ((int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1) > kMaxBoxCells) {
            bigBoxes_.push_back(i);
            continue;
        }
        // A box from 1 to 9 along x is entered in columns 0, 1 and 2.
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) boxGrid_[BoxCellKey(x, z)].push_back(i);
    }
    return boxes_;
}

// Finds the highest walkable top at or below p. When there is none, y is left as the caller set
// it, which PlaceProps relies on.
bool RenderScene::GroundBelow(Vec3 p, float& y) const {
    bool found = false;
    for (const Ground& g : grounds_) {
        // Tops tilted more than about 72 degrees do not count as ground, and the division by up.y
        // below stays well away from zero.
        if (g.up.y < 0.3f) continue;
        const Vec3 local = g.toLocal * (p - g.center);
        if (std::fabs(local.x) > g.half.x || std::fabs(local.z) > g.half.z) continue;
        // The top plane through centre + up * half height, at p's x and z.
        const Vec3 top = g.center + g.up * g.half.y;
        // The plane's equation solved for y. On a 45 degree slope rising along +x, a point 1
        // further along x than the centre of the top gets a height 1 above it.
        const float h = top.y - (g.up.x * (p.x - top.x) + g.up.z * (p.z - top.z)) / g.up.y;
        // The 0.05 allowance still finds the floor for an object sunk slightly into it.
        if (h > p.y + 0.05f) continue;
        if (!found || h > y) y = h;
        found = true;
    }
    return found;
}

void RenderScene::Shadow(Vec3 at, float radius, ShadowData& s) const {
    float ground = 0.0f;
    if (radius <= 0.0f || !GroundBelow(at, ground)) {
        s = ShadowData{};
        return;
    }
    ShadowOn(at, radius, ground, s);
}

// The shadow widens and fades with height. At 3 above the ground a radius of 1 becomes 1.18 and
// the shade 0.21; from 4.2 upwards the shade stays at 0.126. The spot lies 0.015 above the ground
// so that the two surfaces do not compete for the same depth.
void RenderScene::ShadowOn(Vec3 at, float radius, float ground, ShadowData& s) const {
    const float height = std::max(0.0f, at.y - ground);
    s.spot[0] = at.x;
    s.spot[1] = ground + 0.015f;
    s.spot[2] = at.z;
    s.spot[3] = radius * (1.0f + 0.06f * height);
    s.shade[0] = 0.42f * std::clamp(1.0f - height / 6.0f, 0.3f, 1.0f);
    s.shade[1] = s.shade[2] = s.shade[3] = 0.0f;
}

// ---- Instances ----------------------------------------------------------------------------

void RenderScene::FillSolid(const MeshRenderer& r, InstanceData& d, ShadowData& s) const {
    const MeshAsset& asset = MeshAt(kept_[static_cast<size_t>(r.slot_.batch)].mesh);
    const glm::mat4 m = r.transform().LocalToWorld();
    FillRows(m, d);
    FillColor(r.color, d);
    // Each object spins and glints at its own moment.
    d.params[0] = r.spin ? asset.material.spinSpeed : 0.0f;
    // The remainder keeps the product below about 2400, where a float still has digits to spare
    // for the angle. Id 3 gives 7.2, which folds to about 0.92.
    d.params[1] = std::fmod(static_cast<float>(r.gameObject().id() % 1000) * 2.39996f, 6.2831853f);
    // The sunlight is stored in the instance, so a new shade map shows only after a rebuild;
    // Prepare marks everything for that.
    d.params[2] = shade_.SunAt(Vec3(m[3]) + Vec3(0.0f, 0.3f, 0.0f));
    d.params[3] = 0.0f;
    // The wider horizontal axis sets the shadow's size, with the scale of the parents included.
    const float scale = std::max(glm::length(Vec3(m[0])), glm::length(Vec3(m[2])));
    const bool casts = r.shadow && asset.material.shadow;
    Shadow(Vec3(m[3]), casts ? asset.mesh.radius * scale : 0.0f, s);
}

void RenderScene::FillBlock(const Block& b, InstanceData& d) const {
    FillRows(BlockMatrix(b), d);
    FillColor(b.color, d);
    d.params[0] = b.walkable ? 1.0f : 0.0f;
    // A look without surfaceOf uses surface 0, and so does a number outside the range.
    const int surface = look_.surfaceOf ? look_.surfaceOf(b) : 0;
    d.params[1] = surface >= 0 && surface < kMaxSurfaces ? static_cast<float>(surface) : 0.0f;
    d.params[2] = d.params[3] = 0.0f;
}

// ---- The look -----------------------------------------------------------------------------

void RenderScene::MakeLook() {
    lookPending_ = false;
    const SceneLookMaker& maker = SceneLookMakerInUse();
    look_ = maker ? maker(world_) : SceneLook{};
    if (look_.surfaces.size() > static_cast<size_t>(kMaxSurfaces))
        look_.surfaces.resize(kMaxSurfaces);
    // The shade map comes before the props because each prop stores the sunlight at its place. The
    // surfaces are trimmed before either, so that CountPatterns sees the final list.
    BuildShade();
    PlaceProps();
    CountPatterns();
    // The land: one wide block under everything, its top at the look's ground height.
    const Vec2 middle(shade_.x0 + shade_.width * shade_.cell * 0.5f,
                      shade_.z0 + shade_.depth * shade_.cell * 0.5f);
    constexpr float kLand = 2000.0f;
    // The block is 1 high with its centre 0.5 below groundHeight, which puts the top exactly
    // there.
    FillRows(glm::translate(glm::mat4(1.0f), Vec3(middle.x, look_.groundHeight - 0.5f, middle.y)) *
                 glm::scale(glm::mat4(1.0f), Vec3(kLand, 1.0f, kLand)),
             groundInstance_);
    FillColor(Vec4(1.0f), groundInstance_);
    groundInstance_.params[0] = 1.0f;
    groundInstance_.params[1] =
        look_.groundSurface >= 0 && look_.groundSurface < static_cast<int>(look_.surfaces.size())
            ? static_cast<float>(look_.groundSurface)
            : 0.0f;
    groundInstance_.params[2] = groundInstance_.params[3] = 0.0f;
    MarkAllDirty();  // surfaces and sunlight of everything drawn
}

void RenderScene::BuildShade() {
    shadeDirty_ = false;
    if (!look_.styled) {
        // Assigning an empty map would reset the version too, so it is carried over and raised to
        // show that the map changed.
        const uint32_t version = shade_.version + 1;
        shade_ = ShadeMap{};
        shade_.version = version;
        landHole_ = Vec4(0.0f);
        return;
    }
    std::vector<ShadeBox> boxes;
    for (const BlockBox& b : BlockBoxes()) boxes.push_back({b.toLocal, b.lo, b.hi});
    BuildShadeMap(boxes, glm::normalize(look_.sunDirection), 0.25f, shade_);
    landHole_ = look_.ground ? LandHoleOf(boxes, look_.groundHeight) : Vec4(0.0f);
}

// One batch for each pair of mesh and sector. These are not entered in batchOfMesh_, so BatchFor
// never files a component into one.
int RenderScene::PropBatch(int mesh, int sector) {
    for (int b : propBatches_) {
        Kept& k = kept_[static_cast<size_t>(b)];
        if (k.mesh == mesh && k.sector == sector) return b;
    }
    const int b = static_cast<int>(data_.size());
    data_.emplace_back().mesh = mesh;
    Kept& k = kept_.emplace_back();
    k.mesh = mesh;
    k.props = true;
    k.sector = sector;
    propBatches_.push_back(b);
    return b;
}

void RenderScene::PlaceProps() {
    constexpr int kSectors = 8;
    // Batches are emptied, not removed, so their numbers stay. The bounds start inside out, and
    // the first prop then sets them.
    for (int b : propBatches_) {
        data_[static_cast<size_t>(b)].instances.clear();
        data_[static_cast<size_t>(b)].shadows.clear();
        kept_[static_cast<size_t>(b)].lo = Vec3(INFINITY);
        kept_[static_cast<size_t>(b)].hi = Vec3(-INFINITY);
    }
    const Vec2 middle(shade_.x0 + shade_.width * shade_.cell * 0.5f,
                      shade_.z0 + shade_.depth * shade_.cell * 0.5f);
    for (size_t i = 0; i < look_.props.size(); ++i) {
        const LookProp& p = look_.props[i];
        const int mesh = FindMesh(p.mesh);
        if (mesh < 0 || MeshAt(mesh).material.effect != MeshEffect::Solid) {
            if (warnedMeshes_.insert(p.mesh).second)
                LogWarning("render", "a prop of the scene's look names no solid mesh ('" + p.mesh +
                                         "'): left out");
            continue;
        }
        const Vec2 out = Vec2(p.position.x, p.position.z) - middle;
        // Turns the direction from the middle into 0 to 1: straight along +z gives 0.5 and so
        // sector 4. The far end gives exactly 1, which would be sector 8 and is clamped to 7.
        // Splitting by direction keeps the bounds of each batch tighter than one batch around the
        // whole scene.
        const float turn = std::atan2(out.x, out.y) / 6.2831853f + 0.5f;
        const int sector = std::clamp(static_cast<int>(turn * kSectors), 0, kSectors - 1);
        const int b = PropBatch(mesh, sector);
        // Taken only after PropBatch, which may grow data_ and move its elements.
        InstanceBatch& batch = data_[static_cast<size_t>(b)];
        // The batch's bounds take in the prop's mesh, scaled.
        const MeshData& shape = MeshAt(mesh).mesh;
        Vec3 shapeLo(INFINITY), shapeHi(-INFINITY);
        for (const MeshVertex& v : shape.vertices) {
            shapeLo = glm::min(shapeLo, v.position);
            shapeHi = glm::max(shapeHi, v.position);
        }
        const float across = std::max({std::fabs(shapeLo.x), std::fabs(shapeHi.x),
                                       std::fabs(shapeLo.z), std::fabs(shapeHi.z)}) *
                             std::max(std::fabs(p.scale.x), std::fabs(p.scale.z));
        Kept& k = kept_[static_cast<size_t>(b)];
        k.lo = glm::min(k.lo, p.position + Vec3(-across, shapeLo.y * p.scale.y, -across));
        k.hi = glm::max(k.hi, p.position + Vec3(across, shapeHi.y * p.scale.y, across));
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position) *
                            glm::mat4_cast(EulerToQuat({0.0f, p.yaw, 0.0f})) *
                            glm::scale(glm::mat4(1.0f), p.scale);
        InstanceData& d = batch.instances.emplace_back();
        FillRows(m, d);
        FillColor(p.color, d);
        d.params[0] = 0.0f;
        d.params[1] = std::fmod(static_cast<float>(i) * 2.39996f, 6.2831853f);
        d.params[2] = shade_.SunAt(p.position + Vec3(0.0f, 0.3f, 0.0f));
        d.params[3] = 0.0f;
        ShadowData& s = batch.shadows.emplace_back();
        const MeshAsset& asset = MeshAt(mesh);
        const float radius =
            asset.material.shadow ? asset.mesh.radius * std::max(p.scale.x, p.scale.z) : 0.0f;
        // Starts at the height of the land, and GroundBelow changes it only when it finds a block.
        // A prop standing beyond the blocks therefore casts onto the land if the look has one, and
        // casts nothing otherwise.
        float ground = look_.groundHeight;
        if (radius <= 0.0f ||
            (!GroundBelow(p.position + Vec3(0.0f, 0.05f, 0.0f), ground) && !look_.ground))
            s = ShadowData{};
        else
            ShadowOn(p.position, radius, ground, s);
        // The bounds take in the shadow too: a view draws a batch's shadows when it sees them.
        if (radius > 0.0f) {
            k.lo =
                glm::min(k.lo, Vec3(p.position.x - radius, ground - 0.1f, p.position.z - radius));
            k.hi =
                glm::max(k.hi, Vec3(p.position.x + radius, ground + 0.1f, p.position.z + radius));
        }
    }
    for (int b : propBatches_) {
        InstanceBatch& batch = data_[static_cast<size_t>(b)];
        // Props have no dirty list, so the whole batch is set as one run. Prepare clears all runs
        // before this, never after.
        batch.uploads.assign(1, {0u, batch.count()});
    }
}

void RenderScene::FillLookUniforms(FramePlan& plan) const {
    LookUniforms& u = plan.look;
    const SceneLook& l = look_;
    u.styled = l.styled;
    if (!l.styled) {
        // The plain look: the light every scene had before looks existed.
        const SceneLook plain;
        u.sunDirection = glm::normalize(plain.sunDirection);
        u.sunColor = plain.sunColor;
        u.skyFill = plain.skyFill;
        u.groundFill = plain.groundFill;
        u.hazeScale = u.shadowStrength = u.contactShade = 0.0f;
        for (int i = 0; i < kMaxSurfaces; ++i) {
            u.surfaceColor[i] = Vec4(1.0f, 1.0f, 1.0f, 0.0f);
            u.surfaceAccent[i] = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
            u.surfaceTrim[i] = Vec4(1.0f, 1.0f, 1.0f, 0.0f);
            u.surfaceMix[i] = Vec4(1.0f, 0.0f, 0.0f, 0.0f);
        }
        plan.ground = false;
        plan.shade = &shade_;
        u.shadeRect = Vec4(0.0f);
        return;
    }
    u.skyTop = l.skyTop;
    u.skyHorizon = l.skyHorizon;
    u.sunDirection = glm::normalize(l.sunDirection);
    u.sunColor = l.sunColor;
    u.skyFill = l.skyFill;
    u.groundFill = l.groundFill;
    u.hazeStart = l.hazeStart;
    // A reach of 85 gives a scale of 0.02; a reach of zero or less turns haze off instead of
    // dividing by it.
    u.hazeScale = l.hazeReach > 0.0f ? 1.7f / l.hazeReach : 0.0f;
    u.shadowStrength = l.shadowStrength;
    u.contactShade = l.contactShade;
    for (int i = 0; i < kMaxSurfaces; ++i) {
        // All slots are filled: those past the look's list repeat its first surface, so with 3
        // surfaces slot 5 looks like slot 0. An empty list gives the default style.
        const SurfaceStyle s = i < static_cast<int>(l.surfaces.size())
                                   ? l.surfaces[static_cast<size_t>(i)]
                               : l.surfaces.empty() ? SurfaceStyle{}
                                                    : l.surfaces[0];
        u.surfaceColor[i] = Vec4(s.color, static_cast<float>(s.pattern));
        u.surfaceAccent[i] = Vec4(s.accent, std::max(s.scale, 0.05f));
        u.surfaceTrim[i] = Vec4(s.trim, std::max(s.trimHeight, 0.0f));
        u.surfaceMix[i] =
            Vec4(std::clamp(s.blockColor, 0.0f, 1.0f), std::clamp(s.variation, 0.0f, 1.0f),
                 std::clamp(s.stripes, 0.0f, 0.5f), 0.0f);
    }
    plan.shade = &shade_;
    // The last two values scale an offset from x0 and z0 to 0 to 1 across the map: 200 cells of
    // 0.25 are 50 wide, giving 0.02. An empty map has no width to divide by.
    if (shade_.width > 0)
        u.shadeRect = Vec4(shade_.x0, shade_.z0, 1.0f / (shade_.width * shade_.cell),
                           1.0f / (shade_.depth * shade_.cell));
    else
        u.shadeRect = Vec4(0.0f);
    plan.ground = l.ground;
    plan.groundInstance = groundInstance_;
    u.blockPatterns = blockPatterns_;
    const int g = std::clamp(static_cast<int>(groundInstance_.params[1]), 0, kMaxSurfaces - 1);
    u.groundPattern = static_cast<int>(u.surfaceColor[g].w);
    // The land is flat, far and open to the sky: one colour, lit as a walkable top is.
    const Vec3 light = l.skyFill + l.sunColor * std::max(glm::normalize(l.sunDirection).y, 0.0f);
    // The land's instance is white, so mixing in the block colour means mixing towards white: a
    // blockColor of 0.25 keeps three quarters of the surface's own.
    const Vec3 own = glm::mix(Vec3(u.surfaceColor[g]), Vec3(1.0f), u.surfaceMix[g].x);
    u.land = Vec4(own * light, l.ground ? l.groundHeight : 1e9f);
    u.landHole = landHole_;
}

void RenderScene::CountPatterns() {
    // Which patterns the blocks wear: the back end draws the blocks once for each.
    blockPatterns_ = 0;
    for (const Component* c : kept_[0].members) {
        const int surface = look_.surfaceOf ? look_.surfaceOf(*static_cast<const Block*>(c)) : 0;
        // A negative number becomes a huge one here, so it takes the same fallback as a number
        // past the list.
        const size_t i = static_cast<size_t>(surface);
        const SurfacePattern pattern =
            i < look_.surfaces.size()
                ? look_.surfaces[i].pattern
                : (look_.surfaces.empty() ? SurfacePattern::Plain : look_.surfaces[0].pattern);
        // One bit for each pattern: patterns 0 and 2 together give 5.
        blockPatterns_ |= 1u << static_cast<int>(pattern);
    }
}

void RenderScene::RebuildDirty(int batch, RenderStats& stats) {
    Kept& k = kept_[static_cast<size_t>(batch)];
    if (k.dirty.empty()) return;
    InstanceBatch& d = data_[static_cast<size_t>(batch)];
    std::vector<uint32_t> rebuilt;
    rebuilt.reserve(k.dirty.size());
    for (uint32_t i : k.dirty) {
        if (i >= k.members.size() || !k.dirtyFlags[i]) continue;  // left, or done already
        // Cleared before filling, so a second entry for the same slot is skipped and counted once.
        k.dirtyFlags[i] = 0;
        if (batch == 0)
            FillBlock(*static_cast<Block*>(k.members[i]), d.instances[i]);
        else
            FillSolid(*static_cast<MeshRenderer*>(k.members[i]), d.instances[i], d.shadows[i]);
        rebuilt.push_back(i);
    }
    k.dirty.clear();
    stats.instancesUpdated += static_cast<int>(rebuilt.size());
    // Sorts and joins the rebuilt slots into the batch's uploads, which Prepare emptied at the
    // start of the frame.
    Runs(rebuilt, d.uploads);
}

void RenderScene::PlanPosedAndBursts(FramePlan& plan) {
    plan.posed.clear();
    plan.posedShadows.clear();
    for (MeshRenderer* r : posed_) {
        const MeshAsset& asset = MeshAt(r->slot_.batch);
        const Transform& t = r->transform();
        PosedDraw& d = plan.posed.emplace_back();
        d.mesh = r->slot_.batch;
        d.model = t.LocalToWorld();
        d.tint = r->color;
        d.onMap = asset.material.onMap != MapStyle::Hidden;
        // Parts that the mesh's pose function leaves alone keep the identity and stay where they
        // were modelled.
        d.pose.fill(glm::mat4(1.0f));
        if (asset.pose) {
            // An object without an Animator plays "Idle" on the world's clock, so plan.time must
            // be set before this runs.
            const Animator* anim = r->gameObject().GetComponent<Animator>();
            asset.pose(anim ? std::string_view(anim->state()) : "Idle",
                       anim ? anim->StateTime() : plan.time, d.pose);
        }
        d.sun = shade_.SunAt(Vec3(d.model[3]) + Vec3(0.0f, 0.9f, 0.0f));
        if (r->shadow && asset.material.shadow) {
            const Vec3 scale = t.localScale();
            Shadow(Vec3(d.model[3]) + Vec3(0, 0.1f, 0),
                   asset.mesh.radius * std::max(scale.x, scale.z),
                   plan.posedShadows.emplace_back());
        }
    }

    // Only the instances are cleared, so a mesh that bursts in successive frames reuses its
    // storage; batches still empty at the end are dropped.
    for (DynamicBatch& b : plan.bursts) b.instances.clear();
    // The index advances only past a live burst. Removing a spent one moves the last burst into
    // its place, and that one must be looked at next.
    for (size_t i = 0; i < bursts_.size();) {
        const Burst& b = bursts_[i];
        const int mesh = b.renderer->slot_.batch;
        const Material& mat = MeshAt(mesh).material;
        const float age = static_cast<float>(world_.time() - b.born);
        if (age >= mat.burstSeconds) {
            // Spent: nothing more to draw until the object is shown again.
            MeshRenderer* spent = b.renderer;
            Remove(*spent);
            // Set after Remove, which resets the slot and would wipe the mark.
            spent->slot_ = {kSpent, mesh, 0};
            continue;
        }
        auto it = std::find_if(plan.bursts.begin(), plan.bursts.end(),
                               [mesh](const DynamicBatch& d) { return d.mesh == mesh; });
        if (it == plan.bursts.end()) {
            it = plan.bursts.emplace(plan.bursts.end());
            it->mesh = mesh;
        }
        InstanceData& d = it->instances.emplace_back();
        FillRows(b.renderer->transform().LocalToWorld(), d);
        FillColor(b.renderer->color, d);
        d.params[0] = age;
        d.params[1] = mat.burstSeconds;
        d.params[2] = d.params[3] = 0.0f;
        ++i;
    }
    std::erase_if(plan.bursts, [](const DynamicBatch& d) { return d.instances.empty(); });
}

// ---- The frame ----------------------------------------------------------------------------

void RenderScene::Prepare(const Inputs& in, FramePlan& plan, RenderStats& stats) {
    // At least one pixel each way, so a window of no size still gives a plan with a usable aspect.
    plan.width = std::max(1, static_cast<int>(in.pixels.x));
    plan.height = std::max(1, static_cast<int>(in.pixels.y));
    plan.time = static_cast<float>(world_.time());
    plan.background = world_.clearColor();
    plan.source = id_;
    plan.serial = ++serial_;
    plan.valid = true;
    stats.instancesUpdated = 0;

    // Must come first: PlaceProps and RebuildDirty both write upload runs further down.
    for (InstanceBatch& d : data_) d.uploads.clear();
    // Ahead of the look and the instances, since props and shadows both search the grounds. If the
    // ground moved, this also marks all instances.
    if (groundsDirty_) RebuildGrounds();
    // MakeLook builds the shade itself and clears its flag, so the other branch is only for blocks
    // that changed under a look already made.
    if (lookPending_) {
        MakeLook();
    } else if (shadeDirty_) {
        // Blocks changed under the look: their shade again, and the light on what stands there.
        BuildShade();
        if (look_.styled) {
            PlaceProps();
            CountPatterns();
            MarkAllDirty();
        }
    }
    FillLookUniforms(plan);
    // After the look, because the instances store its surfaces and sunlight.
    for (size_t b = 0; b < kept_.size(); ++b) RebuildDirty(static_cast<int>(b), stats);
    // Counted only now, as placing props may have added batches.
    plan.batchCounts.resize(data_.size());
    for (size_t b = 0; b < data_.size(); ++b) plan.batchCounts[b] = data_[b].count();
    plan.blockCount = data_[0].count();

    PlanPosedAndBursts(plan);
    navDebug_ = in.navDebug;
    PlanNav(plan);
    const ScreenLayout& screen = InputRouter::Of(world_).screen();
    PlanViews(screen, plan);
    plan.uiVertices.clear();
    plan.ui.clear();
    widgets_.clear();
    // Without art no widgets are gathered, and the plan's UI stays empty.
    if (in.art) {
        CollectWidgets(world_, widgets_);
        ui_.Build(widgets_, screen, maps_, *in.art, plan);
    }
    stats.widgets = static_cast<int>(widgets_.size());
    stats.blocks = static_cast<int>(plan.blockCount);
    stats.cameras = static_cast<int>(plan.mainViews.size() + plan.mapViews.size());
}

}  // namespace glint
