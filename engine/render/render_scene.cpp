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

uint64_t NextSceneId() {
    static uint64_t last = 0;
    return ++last;
}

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

glm::mat4 BlockMatrix(const Block& b) {
    return b.transform().LocalToWorld() * glm::scale(glm::mat4(1.0f), b.size);
}

// Runs of sorted slot numbers, joined across small gaps: fewer, slightly larger uploads.
void Runs(std::vector<uint32_t>& slots, std::vector<std::pair<uint32_t, uint32_t>>& out) {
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
    data_.emplace_back();  // the blocks
    kept_.emplace_back();
}

// ---- Filing components ------------------------------------------------------------------

int RenderScene::BatchFor(int mesh) {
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
        Component* moved = k.members[last];
        k.members[i] = moved;
        (slot.batch == 0 ? static_cast<Block*>(moved)->slot_
                         : static_cast<MeshRenderer*>(moved)->slot_)
            .index = i;
        d.instances[i] = d.instances[last];
        d.shadows[i] = d.shadows[last];
        k.dirtyFlags[i] = 0;
        MarkDirty(slot.batch, i);
    }
    k.members.pop_back();
    k.dirtyFlags.pop_back();
    d.instances.pop_back();
    d.shadows.pop_back();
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
        k.dirty.clear();
        for (uint32_t i = 0; i < k.members.size(); ++i)
            if (k.dirtyFlags[i]) k.dirty.push_back(i);
    }
}

size_t RenderScene::PendingRebuilds() const {
    size_t n = 0;
    for (const Kept& k : kept_) n += k.dirty.size();
    return n;
}

void RenderScene::MarkAllDirty() {
    for (size_t b = 1; b < kept_.size(); ++b)
        for (uint32_t i = 0; i < kept_[b].members.size(); ++i) MarkDirty(static_cast<int>(b), i);
}

void RenderScene::Add(MeshRenderer& r) {
    if (r.slot_.list >= 0) return;
    int mesh = FindMesh(r.mesh);
    if (mesh < 0) {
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
            r.slot_ = {kPosed, mesh, static_cast<uint32_t>(posed_.size())};
            posed_.push_back(&r);
            break;
        case MeshEffect::Burst:
            r.slot_ = {kBurst, mesh, static_cast<uint32_t>(bursts_.size())};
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
            posed_[i] = posed_.back();
            posed_[i]->slot_.index = i;
            posed_.pop_back();
            break;
        case kBurst:
            bursts_[i] = bursts_.back();
            bursts_[i].renderer->slot_.index = i;
            bursts_.pop_back();
            break;
        default:
            break;
    }
    r.slot_ = DrawSlot{};
}

void RenderScene::Changed(MeshRenderer& r) {
    if (r.slot_.list == kSolid) MarkDirty(r.slot_.batch, r.slot_.index);
}

void RenderScene::Add(Block& b) {
    if (b.slot_.list >= 0) return;
    b.slot_.list = kBlock;
    Insert(0, b, b.slot_);
    groundsDirty_ = boxesDirty_ = true;
}

void RenderScene::Remove(Block& b) {
    if (b.slot_.list != kBlock) return;
    Erase(b.slot_);
    groundsDirty_ = boxesDirty_ = true;
}

void RenderScene::Changed(Block& b) {
    if (b.slot_.list != kBlock) return;
    MarkDirty(0, b.slot_.index);
    groundsDirty_ = boxesDirty_ = true;
}

void RenderScene::Add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderScene::Remove(Camera& c) { std::erase(cameras_, &c); }

// ---- Blocks: the ground for shadows, boxes for queries ------------------------------------

void RenderScene::RebuildGrounds() {
    groundsDirty_ = false;
    grounds_.clear();
    uint64_t signature = 1469598103934665603ull;
    for (Component* c : kept_[0].members) {
        const Block& b = *static_cast<Block*>(c);
        if (!b.walkable) continue;
        const glm::mat4 m = BlockMatrix(b);
        const glm::mat3 rot = glm::mat3_cast(b.transform().rotation());
        Ground g;
        g.center = Vec3(m[3]);
        g.toLocal = glm::transpose(rot);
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
    const float c = std::floor(v / kBoxCell);
    return c < -1e6f ? -1000000 : c > 1e6f ? 1000000 : static_cast<int>(c);
}
uint64_t BoxCellKey(int x, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}
}  // namespace

void RenderScene::BlocksNear(Vec3 lo, Vec3 hi, std::vector<const BlockBox*>& out) {
    out.clear();
    const std::vector<BlockBox>& boxes = BlockBoxes();
    if (++boxVisit_ == 0) {  // the marks came round: start them afresh
        std::fill(boxSeen_.begin(), boxSeen_.end(), 0);
        boxVisit_ = 1;
    }
    auto take = [&](uint32_t i) {
        if (boxSeen_[i] == boxVisit_) return;
        boxSeen_[i] = boxVisit_;
        const BlockBox& b = boxes[i];
        if (glm::any(glm::lessThan(hi, b.lo)) || glm::any(glm::greaterThan(lo, b.hi))) return;
        out.push_back(&b);
    };
    for (uint32_t i : bigBoxes_) take(i);
    const int x0 = BoxCell(lo.x), x1 = BoxCell(hi.x), z0 = BoxCell(lo.z), z1 = BoxCell(hi.z);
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

const std::vector<RenderScene::BlockBox>& RenderScene::BlockBoxes() {
    if (!boxesDirty_) return boxes_;
    boxesDirty_ = false;
    boxes_.clear();
    for (Component* c : kept_[0].members) {
        const Block& b = *static_cast<Block*>(c);
        if (!(b.size.x > 0.0f && b.size.y > 0.0f && b.size.z > 0.0f)) continue;
        const glm::mat4 m = BlockMatrix(b);
        BlockBox box;
        box.toLocal = glm::inverse(m);
        box.block = &b;
        box.lo = Vec3(INFINITY);
        box.hi = Vec3(-INFINITY);
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                             (corner & 4) ? 0.5f : -0.5f);
            const Vec3 p(m * Vec4(local, 1.0f));
            box.lo = glm::min(box.lo, p);
            box.hi = glm::max(box.hi, p);
        }
        if (std::isfinite(box.lo.x + box.lo.y + box.lo.z + box.hi.x + box.hi.y + box.hi.z))
            boxes_.push_back(box);
    }
    // The grid of boxes on the ground plane.
    boxGrid_.clear();
    bigBoxes_.clear();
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
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) boxGrid_[BoxCellKey(x, z)].push_back(i);
    }
    return boxes_;
}

bool RenderScene::GroundBelow(Vec3 p, float& y) const {
    bool found = false;
    for (const Ground& g : grounds_) {
        if (g.up.y < 0.3f) continue;
        const Vec3 local = g.toLocal * (p - g.center);
        if (std::fabs(local.x) > g.half.x || std::fabs(local.z) > g.half.z) continue;
        // The top plane through centre + up * half height, at p's x and z.
        const Vec3 top = g.center + g.up * g.half.y;
        const float h = top.y - (g.up.x * (p.x - top.x) + g.up.z * (p.z - top.z)) / g.up.y;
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
    d.params[1] = std::fmod(static_cast<float>(r.gameObject().id() % 1000) * 2.39996f, 6.2831853f);
    d.params[2] = d.params[3] = 0.0f;
    const float scale = std::max(glm::length(Vec3(m[0])), glm::length(Vec3(m[2])));
    const bool casts = r.shadow && asset.material.shadow;
    Shadow(Vec3(m[3]), casts ? asset.mesh.radius * scale : 0.0f, s);
}

void RenderScene::FillBlock(const Block& b, InstanceData& d) const {
    FillRows(BlockMatrix(b), d);
    FillColor(b.color, d);
    d.params[0] = b.walkable ? 1.0f : 0.0f;
    d.params[1] = d.params[2] = d.params[3] = 0.0f;
}

void RenderScene::RebuildDirty(int batch, RenderStats& stats) {
    Kept& k = kept_[static_cast<size_t>(batch)];
    if (k.dirty.empty()) return;
    InstanceBatch& d = data_[static_cast<size_t>(batch)];
    std::vector<uint32_t> rebuilt;
    rebuilt.reserve(k.dirty.size());
    for (uint32_t i : k.dirty) {
        if (i >= k.members.size() || !k.dirtyFlags[i]) continue;  // left, or done already
        k.dirtyFlags[i] = 0;
        if (batch == 0)
            FillBlock(*static_cast<Block*>(k.members[i]), d.instances[i]);
        else
            FillSolid(*static_cast<MeshRenderer*>(k.members[i]), d.instances[i], d.shadows[i]);
        rebuilt.push_back(i);
    }
    k.dirty.clear();
    stats.instancesUpdated += static_cast<int>(rebuilt.size());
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
        d.pose.fill(glm::mat4(1.0f));
        if (asset.pose) {
            const Animator* anim = r->gameObject().GetComponent<Animator>();
            asset.pose(anim ? std::string_view(anim->state()) : "Idle",
                       anim ? anim->StateTime() : plan.time, d.pose);
        }
        if (r->shadow && asset.material.shadow) {
            const Vec3 scale = t.localScale();
            Shadow(Vec3(d.model[3]) + Vec3(0, 0.1f, 0),
                   asset.mesh.radius * std::max(scale.x, scale.z),
                   plan.posedShadows.emplace_back());
        }
    }

    for (DynamicBatch& b : plan.bursts) b.instances.clear();
    for (size_t i = 0; i < bursts_.size();) {
        const Burst& b = bursts_[i];
        const int mesh = b.renderer->slot_.batch;
        const Material& mat = MeshAt(mesh).material;
        const float age = static_cast<float>(world_.time() - b.born);
        if (age >= mat.burstSeconds) {
            // Spent: nothing more to draw until the object is shown again.
            MeshRenderer* spent = b.renderer;
            Remove(*spent);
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
    plan.width = std::max(1, static_cast<int>(in.pixels.x));
    plan.height = std::max(1, static_cast<int>(in.pixels.y));
    plan.time = static_cast<float>(world_.time());
    plan.background = world_.clearColor();
    plan.source = id_;
    plan.serial = ++serial_;
    plan.valid = true;
    stats.instancesUpdated = 0;

    for (InstanceBatch& d : data_) d.uploads.clear();
    if (groundsDirty_) RebuildGrounds();
    for (size_t b = 0; b < kept_.size(); ++b) RebuildDirty(static_cast<int>(b), stats);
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
    if (in.art) {
        CollectWidgets(world_, widgets_);
        ui_.Build(widgets_, screen, maps_, *in.art, plan);
    }
    stats.widgets = static_cast<int>(widgets_.size());
    stats.blocks = static_cast<int>(plan.blockCount);
    stats.cameras = static_cast<int>(plan.mainViews.size() + plan.mapViews.size());
}

}  // namespace glint
