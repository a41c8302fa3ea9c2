#include "engine/physics/trigger_volume.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/field_codecs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace glint {

void TriggerVolume::Bind(Binder<TriggerVolume>& b) {
    b.field("shape", &TriggerVolume::shape);
    b.field("radius", &TriggerVolume::radius);
    b.field("size", &TriggerVolume::size);
    b.field("center", &TriggerVolume::center);
    b.check("shape", [](const TriggerVolume& v) { return OneOf(v.shape, {"sphere", "box"}); });
    b.check("radius", [](const TriggerVolume& v) { return NotNegative(v.radius); });
    b.check("size", [](const TriggerVolume& v) {
        return NotNegative(std::min(v.size.x, std::min(v.size.y, v.size.z)));
    });
}

void TriggerVolume::OnCreate() { world().triggers().Add(*this); }
void TriggerVolume::OnEnd() { world().triggers().Remove(*this); }
void TriggerVolume::OnTagChanged() { world().triggers().Refresh(*this); }

TriggerSystem& World::triggers() { return System<TriggerSystem>(); }

TriggerSystem::TriggerSystem(World& world) : TriggerSystem() {
    world.StepAt(FrameStep::Triggers, *this);
}

namespace {
float MaxScale(const Transform& t) {
    const Vec3 s = glm::abs(t.localScale());
    return std::max(s.x, std::max(s.y, s.z));
}
}  // namespace

void TriggerVolume::Bounds(Vec3& mn, Vec3& mx) const {
    const Transform& t = gameObject().transform();
    const Vec3 c = t.TransformPoint(center);
    if (shape == "box") {
        // The rotated box's world bounds.
        const glm::mat3 m = glm::mat3_cast(t.rotation());
        const Vec3 half = size * 0.5f * glm::abs(t.localScale());
        Vec3 ext{0.0f};
        for (int i = 0; i < 3; ++i) ext += glm::abs(m[i]) * half[i];
        mn = c - ext;
        mx = c + ext;
    } else {
        const float r = radius * MaxScale(t);
        mn = c - Vec3(r);
        mx = c + Vec3(r);
    }
}

float TriggerVolume::WorldRadius() const { return radius * MaxScale(gameObject().transform()); }

bool TriggerVolume::Overlaps(const TriggerVolume& o) const {
    const bool boxA = shape == "box", boxB = o.shape == "box";
    if (!boxA && !boxB) {
        const Vec3 a = gameObject().transform().TransformPoint(center);
        const Vec3 b = o.gameObject().transform().TransformPoint(o.center);
        const float r = radius * MaxScale(gameObject().transform()) +
                        o.radius * MaxScale(o.gameObject().transform());
        const Vec3 d = a - b;
        return glm::dot(d, d) <= r * r;
    }
    if (boxA && boxB) {
        // Boxes are compared by their world bounds (exact for unrotated boxes).
        Vec3 a0, a1, b0, b1;
        Bounds(a0, a1);
        o.Bounds(b0, b1);
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z &&
               b0.z <= a1.z;
    }
    // Sphere against box: the closest point of the box, in the box's own axes.
    const TriggerVolume& box = boxA ? *this : o;
    const TriggerVolume& sph = boxA ? o : *this;
    const Transform& bt = box.gameObject().transform();
    const Vec3 sc = sph.gameObject().transform().TransformPoint(sph.center);
    const Vec3 bc = bt.TransformPoint(box.center);
    const Quat inv = glm::inverse(bt.rotation());
    const Vec3 local = inv * (sc - bc);
    const Vec3 half = box.size * 0.5f * glm::abs(bt.localScale());
    const Vec3 closest = glm::clamp(local, -half, half);
    const Vec3 d = local - closest;
    const float r = sph.radius * MaxScale(sph.gameObject().transform());
    return glm::dot(d, d) <= r * r;
}

// ---- TriggerSystem -----------------------------------------------------------------------

namespace {
// A grid cell of one tag: volumes are filed by their object's tag, so a listener for a few
// tags looks only at those.
uint64_t PackCell(int tag, int x, int z) {
    return (static_cast<uint64_t>(tag & 0xFFFF) << 48) |
           (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0xFFFFFF) << 24) |
           (static_cast<uint64_t>(static_cast<uint32_t>(z) & 0xFFFFFF));
}
// A grid coordinate: clamped, so far-off positions (1e20) share the edge cells instead of
// overflowing the index; a broken one (NaN) lands there too.
int CellCoord(float v, float cellSize) {
    constexpr float kLimit = 1 << 22;  // well inside PackCell's 24 bits, neighbours included
    const float c = std::floor(v / cellSize);
    if (!(c > -kLimit)) return -(1 << 22);
    if (c > kLimit) return 1 << 22;
    return static_cast<int>(c);
}
void EraseValue(std::vector<int>& v, int value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}
}  // namespace

uint64_t TriggerSystem::CellOf(Vec3 p, int tag) const {
    return PackCell(tag, CellCoord(p.x, cellSize_), CellCoord(p.z, cellSize_));
}

void TriggerSystem::Add(TriggerVolume& v) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    e = Entry{};
    e.volume = &v;
    e.object = &v.gameObject();
    v.slot_ = slot;
    ++live_;
}

void TriggerSystem::Remove(TriggerVolume& v) {
    const int slot = v.slot_;
    if (slot < 0 || slot >= static_cast<int>(entries_.size())) return;
    Deactivate(slot);
    entries_[slot] = Entry{};
    free_.push_back(slot);
    v.slot_ = -1;
    --live_;
}

void TriggerSystem::Refresh(TriggerVolume& v) {
    if (v.slot_ >= 0 && v.slot_ < static_cast<int>(entries_.size())) entries_[v.slot_].dirty = true;
}

void TriggerSystem::Deactivate(int slot) {
    Entry& e = entries_[slot];
    if (!e.active) return;
    Unindex(slot);
    for (int other : e.mine) EraseValue(entries_[other].foundBy, slot);
    for (int other : e.foundBy) EraseValue(entries_[other].mine, slot);
    e.mine.clear();
    e.foundBy.clear();
    e.active = false;
}

void TriggerSystem::Unindex(int slot) {
    Entry& e = entries_[slot];
    if (!e.active) return;
    if (e.large) {
        EraseValue(large_, slot);
    } else {
        // Empty cells keep their storage for the next visitor.
        if (auto it = cells_.find(e.cell); it != cells_.end()) EraseValue(it->second, slot);
        std::vector<int>& same = smallByTag_[static_cast<size_t>(e.tag)];
        const int last = same.back();
        same[static_cast<size_t>(e.tagPos)] = last;
        entries_[last].tagPos = e.tagPos;
        same.pop_back();
        e.tagPos = -1;
    }
}

void TriggerSystem::Index(int slot) {
    Entry& e = entries_[slot];
    TriggerVolume& v = *e.volume;
    v.Bounds(e.mn, e.mx);
    e.sphere = v.shape != "box";
    e.center = (e.mn + e.mx) * 0.5f;
    e.radius = v.WorldRadius();
    const Vec3 half = (e.mx - e.mn) * 0.5f;
    e.large = std::max(half.x, half.z) > cellSize_ * 0.5f;
    ReadListeners(e);
    if (e.large) {
        large_.push_back(slot);
    } else {
        e.cell = CellOf(e.center, e.tag);
        cells_[e.cell].push_back(slot);
        if (smallByTag_.size() <= static_cast<size_t>(e.tag)) smallByTag_.resize(e.tag + 1u);
        std::vector<int>& same = smallByTag_[static_cast<size_t>(e.tag)];
        e.tagPos = static_cast<int>(same.size());
        same.push_back(slot);
    }
}

void TriggerSystem::Reindex(int slot) {
    // Most moves stay inside one cell: then only the cached bounds change.
    Entry& e = entries_[slot];
    Vec3 mn, mx;
    if (e.sphere) {  // the shape as indexed: no need to read its name again
        const TriggerVolume& v = *e.volume;
        const Vec3 c = v.gameObject().transform().TransformPoint(v.center);
        const float r = v.WorldRadius();
        mn = c - Vec3(r);
        mx = c + Vec3(r);
    } else {
        e.volume->Bounds(mn, mx);
    }
    const Vec3 center = (mn + mx) * 0.5f;
    const Vec3 half = (mx - mn) * 0.5f;
    const bool large = std::max(half.x, half.z) > cellSize_ * 0.5f;
    if (large == e.large && (large || CellOf(center, e.tag) == e.cell)) {
        e.mn = mn;
        e.mx = mx;
        e.center = center;
        e.radius = e.sphere ? half.x : e.volume->WorldRadius();
        return;
    }
    Unindex(slot);
    Index(slot);
}

int TriggerSystem::TagId(const std::string& tag) {
    auto [it, added] = tagIds_.try_emplace(tag, static_cast<int>(tagIds_.size()));
    return it->second;
}

// Whether the object listens for trigger entries, and for which tags.
void TriggerSystem::ReadListeners(Entry& e) {
    e.tag = TagId(e.object->tag());
    e.listens = false;
    e.interests.clear();
    bool everyTag = false;
    for (auto& c : e.object->components()) {
        if (c->destroyPending_ || c->noTrigger_) continue;
        const ClassInfo* info = c->classInfo();
        if (info && !info->listensToTriggers) continue;
        e.listens = true;
        if (!info || info->triggerTags.empty())
            everyTag = true;
        else
            for (const std::string& t : info->triggerTags) e.interests.push_back(TagId(t));
    }
    if (everyTag) e.interests.clear();
}

bool TriggerSystem::Cares(const Entry& l, const Entry& o) {
    return l.listens && (l.interests.empty() || std::find(l.interests.begin(), l.interests.end(),
                                                          o.tag) != l.interests.end());
}

bool TriggerSystem::BoundsMeet(const Entry& a, const Entry& b) {
    return a.mn.x <= b.mx.x && b.mn.x <= a.mx.x && a.mn.y <= b.mx.y && b.mn.y <= a.mx.y &&
           a.mn.z <= b.mx.z && b.mn.z <= a.mx.z;
}

bool TriggerSystem::Overlap(const Entry& a, const Entry& b) const {
    if (!BoundsMeet(a, b)) return false;
    if (a.sphere && b.sphere) {
        const Vec3 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    return a.volume->Overlaps(*b.volume);
}

void TriggerSystem::Update() {
    // Pairs by their objects: handlers may create volumes (moving the entries) or even replace
    // the scene, so events never hold a slot or an entry across a callback.
    struct Enter {
        Handle<GameObject> a, b;
    };
    std::vector<Enter> enters;
    const int n = static_cast<int>(entries_.size());
    // 1. Re-index what moved, appeared, or was shown; drop what was hidden.
    moved_.clear();
    for (int i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        e.moved = false;
        if (!e.volume) continue;
        const bool active = e.object->activeInHierarchy() && !e.object->destroyPending();
        if (!active) {
            Deactivate(i);
            continue;
        }
        const uint32_t ver = e.object->transform().version();
        if (!e.active || ver != e.version || e.dirty) {
            if (e.active && !e.dirty)
                Reindex(i);
            else {
                Unindex(i);
                e.active = true;
                Index(i);
            }
            e.version = ver;
            e.dirty = false;
            e.moved = true;
            moved_.push_back(i);
        }
    }
    if (moved_.empty()) return;
    // 2. Every listening volume looks at its neighbours (the 3 x 3 cells round its own, and
    //    the large volumes; a large listener looks at everything) among the tags it listens
    //    for. Pairs where neither side moved keep their state untested. Volumes nobody listens
    //    to are only ever found by a listener, so a crowd of silent movers costs no neighbour
    //    search of its own.
    for (int i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.active || !e.listens) continue;
        candidates_.clear();
        if (e.large) {
            for (int j = 0; j < n; ++j)
                if (j != i && entries_[j].active) candidates_.push_back(j);
        } else {
            const int cx = CellCoord(e.center.x, cellSize_);
            const int cz = CellCoord(e.center.z, cellSize_);
            // A listener that moved keeps only the neighbours whose bounds meet its own: the
            // others cannot overlap it.
            auto consider = [&](int j) {
                if (j != i && (!e.moved || BoundsMeet(e, entries_[j]))) candidates_.push_back(j);
            };
            auto gather = [&](int tag) {
                constexpr size_t kFew = 12;  // about what looking up nine cells costs
                const size_t t = static_cast<size_t>(tag);
                if (t < smallByTag_.size() && smallByTag_[t].size() <= kFew) {
                    for (int j : smallByTag_[t]) consider(j);
                    return;
                }
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dz = -1; dz <= 1; ++dz) {
                        auto it = cells_.find(PackCell(tag, cx + dx, cz + dz));
                        if (it == cells_.end()) continue;
                        for (int j : it->second) consider(j);
                    }
            };
            if (e.interests.empty())
                for (int tag = 0; tag < static_cast<int>(tagIds_.size()); ++tag) gather(tag);
            else
                for (int tag : e.interests) gather(tag);
            for (int j : large_)
                if (j != i) candidates_.push_back(j);
        }
        auto had = [&](int j) {
            return std::find(e.mine.begin(), e.mine.end(), j) != e.mine.end();
        };
        fresh_.clear();
        for (int j : candidates_) {
            const Entry& o = entries_[j];
            if (!Cares(e, o)) continue;
            if (!e.moved && !o.moved) {
                if (had(j)) fresh_.push_back(j);
            } else if (Overlap(e, o)) {
                fresh_.push_back(j);
            }
        }
        // Partners that did not move stay partners even when outside the searched cells.
        if (!e.moved)
            for (int j : e.mine)
                if (!entries_[j].moved &&
                    std::find(fresh_.begin(), fresh_.end(), j) == fresh_.end())
                    fresh_.push_back(j);
        // New partners are entries; a pair in which each side listens for the other is found
        // from both sides and reported once, by its lower slot.
        for (int j : fresh_) {
            if (had(j)) continue;
            Entry& o = entries_[j];
            if (!Cares(o, e) || i < j) enters.push_back({e.object, o.object});
            o.foundBy.push_back(i);
        }
        for (int j : e.mine)
            if (std::find(fresh_.begin(), fresh_.end(), j) == fresh_.end())
                EraseValue(entries_[j].foundBy, i);
        e.mine = fresh_;
    }
    // 3. Events, after every test: each side's components hear of the other. An object that a
    //    handler has already destroyed takes part in no further event.
    for (const Enter& ev : enters) {
        for (int side = 0; side < 2; ++side) {
            GameObject* a = (side == 0 ? ev.a : ev.b).get();
            GameObject* b = (side == 0 ? ev.b : ev.a).get();
            if (!a || !b) break;
            // Index walk: a handler may add components to the object; those wait for the next
            // entry. Hiding or destroying either side ends the event for the rest.
            const size_t nc = a->components().size();
            for (size_t k = 0; k < nc && k < a->components().size(); ++k) {
                if (a->destroyPending() || b->destroyPending()) break;
                if (!a->activeInHierarchy() || !b->activeInHierarchy()) break;
                Component& c = *a->components()[k];
                if (c.noTrigger_ || c.destroyPending_ || !c.created_) continue;
                if (const ClassInfo* info = c.classInfo()) {
                    if (!info->listensToTriggers) continue;
                    const auto& tags = info->triggerTags;
                    if (!tags.empty() &&
                        std::find(tags.begin(), tags.end(), b->tag()) == tags.end())
                        continue;
                }
                c.OnTriggerEnter(*b);
            }
            if (!ev.a || !ev.b || ev.a->destroyPending() || ev.b->destroyPending()) break;
        }
    }
}

}  // namespace glint
