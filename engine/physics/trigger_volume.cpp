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

void TriggerVolume::OnCreate() {
    system_ = &TriggerSystem::Of(world());
    system_->Add(*this);
    gameObject().WatchPlacement(this);
}
void TriggerVolume::OnEnd() {
    gameObject().UnwatchPlacement(this);
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}
void TriggerVolume::OnTagChanged() {
    if (system_) system_->Refresh(*this);
}
void TriggerVolume::OnShownChanged(bool) {
    if (system_) system_->Refresh(*this);
}
void TriggerVolume::OnPlacementChanged(GameObject&) {
    if (system_) system_->Moved(*this);
}

TriggerSystem& TriggerSystem::Of(World& world) { return world.System<TriggerSystem>(); }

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
// A grid cell of one tag: volumes are filed by their object's tag, so a search for a tag
// looks only at its volumes.
uint64_t PackCell(int tag, int x, int z) {
    return (static_cast<uint64_t>(tag & 0xFFFF) << 48) |
           (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0xFFFFFF) << 24) |
           (static_cast<uint64_t>(static_cast<uint32_t>(z) & 0xFFFFFF));
}
// A grid coordinate: clamped, so far-off positions (1e20) share the edge cells instead of
// overflowing the index; a broken one (NaN) lands there too.
constexpr int kCellLimit = 1 << 22;  // well inside PackCell's 24 bits, neighbours included
// Rounded down by hand: a call of floor costs more than the rest of a walker's re-filing.
int CellCoord(float v, float perCell) {
    const float c = v * perCell;
    if (!(c > -static_cast<float>(kCellLimit))) return -kCellLimit;
    if (c > static_cast<float>(kCellLimit)) return kCellLimit;
    const int i = static_cast<int>(c);
    return i - (c < static_cast<float>(i) ? 1 : 0);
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
    return PackCell(tag, CellCoord(p.x, perCell_), CellCoord(p.z, perCell_));
}

uint64_t TriggerSystem::PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

void TriggerSystem::Add(TriggerVolume& v) {
    const TriggerVolumeId id = ids_.Make();
    if (entries_.size() <= id.index) entries_.resize(id.index + 1u);
    Entry& e = entries_[id.index];
    e = Entry{};
    e.volume = &v;
    e.object = &v.gameObject();
    e.id = id;
    v.id_ = id;
    ++live_;
    Queue(id);
}

void TriggerSystem::Remove(TriggerVolume& v) {
    if (!ids_.Live(v.id_)) return;
    const int slot = static_cast<int>(v.id_.index);
    Deactivate(slot);
    entries_[slot] = Entry{};  // a stale id still in the queue is skipped by the next update
    ids_.Free(v.id_);
    v.id_ = {};
    --live_;
}

TriggerVolume* TriggerSystem::Find(TriggerVolumeId id) const {
    return ids_.Live(id) ? entries_[id.index].volume.get() : nullptr;
}

void TriggerSystem::Refresh(TriggerVolume& v) {
    if (!ids_.Live(v.id_)) return;
    entries_[v.id_.index].dirty = true;
    Queue(v.id_);
}

void TriggerSystem::Moved(TriggerVolume& v) {
    if (ids_.Live(v.id_)) Queue(v.id_);
}

void TriggerSystem::Queue(TriggerVolumeId id) {
    Entry& e = entries_[id.index];
    if (e.queued) return;
    e.queued = true;
    changed_.push_back(id);
}

int TriggerSystem::TagId(const std::string& tag) {
    auto [it, added] = tagIds_.try_emplace(tag, static_cast<int>(tagIds_.size()));
    if (added) {
        const size_t n = tagIds_.size();
        groups_.resize(n);
        every_.resize(n, 0);
        wants_.resize(n);
        for (auto& row : wants_) row.resize(n, 0);
    }
    return it->second;
}

// Whether the object listens for trigger entries, and for which tags.
void TriggerSystem::ReadListeners(Entry& e) {
    e.tag = TagId(e.object->tag());
    e.listens = false;
    e.interests.clear();
    bool everyTag = false;
    for (auto& c : e.object->components()) {
        if (c->destroyPending() || c->ignoresTriggers()) continue;
        const ClassInfo* info = c->classInfo();
        if (info && !info->listensToTriggers) continue;
        e.listens = true;
        if (!info || info->triggerTags.empty())
            everyTag = true;
        else
            for (const std::string& t : info->triggerTags) {
                const int id = TagId(t);
                if (std::find(e.interests.begin(), e.interests.end(), id) == e.interests.end())
                    e.interests.push_back(id);
            }
    }
    if (everyTag) e.interests.clear();
}

// Keeps the counts of listeners by tag; a pair of tags gains or loses its last listener
// only now and then (the relations are rebuilt then, not every frame).
void TriggerSystem::CountListener(const Entry& e, int delta) {
    if (!e.listens) return;
    auto bump = [&](int& count) {
        const bool was = count > 0;
        count += delta;
        if (was != (count > 0)) relationsStale_ = true;
    };
    if (e.interests.empty())
        bump(every_[static_cast<size_t>(e.tag)]);
    else
        for (int t : e.interests) bump(wants_[static_cast<size_t>(e.tag)][static_cast<size_t>(t)]);
}

void TriggerSystem::RebuildRelations() {
    relationsStale_ = false;
    relations_.clear();
    const int n = static_cast<int>(groups_.size());
    for (int a = 0; a < n; ++a)
        for (int b = a; b < n; ++b) {
            const size_t ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
            if (every_[ua] > 0 || every_[ub] > 0 || wants_[ua][ub] > 0 || wants_[ub][ua] > 0)
                relations_.emplace_back(a, b);
        }
}

void TriggerSystem::File(int slot) {
    Entry& e = entries_[slot];
    TriggerVolume& v = *e.volume;
    v.Bounds(e.mn, e.mx);
    e.sphere = v.shape != "box";
    e.localCenter = v.center;
    e.localRadius = v.radius;
    e.center = (e.mn + e.mx) * 0.5f;
    e.radius = v.WorldRadius();
    const Vec3 half = (e.mx - e.mn) * 0.5f;
    e.large = !(std::max(half.x, half.z) <= cellSize_ * 0.5f);  // NaN bounds count as large
    ReadListeners(e);
    TagGroup& g = groups_[static_cast<size_t>(e.tag)];
    e.tagPos = static_cast<int>(g.members.size());
    g.members.push_back(slot);
    if (e.large) {
        g.large.push_back(slot);
    } else {
        e.cell = CellOf(e.center, e.tag);
        cells_[e.cell].push_back(slot);
    }
    CountListener(e, +1);
    e.active = true;
}

void TriggerSystem::Unfile(int slot) {
    Entry& e = entries_[slot];
    if (!e.active) return;
    CountListener(e, -1);
    TagGroup& g = groups_[static_cast<size_t>(e.tag)];
    const int last = g.members.back();
    g.members[static_cast<size_t>(e.tagPos)] = last;
    entries_[last].tagPos = e.tagPos;
    g.members.pop_back();
    if (e.large) {
        EraseValue(g.large, slot);
    } else if (auto it = cells_.find(e.cell); it != cells_.end()) {
        EraseValue(it->second, slot);  // empty cells keep their storage for the next visitor
    }
    e.tagPos = -1;
    e.active = false;
}

// A moved volume's bounds. Spheres, the common case, are read without the object's matrix when
// it hangs below nothing: walkers move every frame, and nothing else may need the matrix.
void TriggerSystem::ReadBounds(const Entry& e, Vec3& mn, Vec3& mx) const {
    if (!e.sphere) {
        e.volume->Bounds(mn, mx);
        return;
    }
    const Transform& t = e.object->transform();
    Vec3 c;
    if (e.object->parent())
        c = t.TransformPoint(e.localCenter);
    else if (e.localCenter == Vec3(0.0f))
        c = t.localPosition();
    else
        c = t.localPosition() + t.localRotation() * (t.localScale() * e.localCenter);
    const Vec3 s = glm::abs(t.localScale());
    const float r = e.localRadius * std::max(s.x, std::max(s.y, s.z));
    mn = c - Vec3(r);
    mx = c + Vec3(r);
}

void TriggerSystem::Reindex(int slot) {
    Entry& e = entries_[slot];
    Vec3 mn, mx;
    ReadBounds(e, mn, mx);
    const Vec3 center = (mn + mx) * 0.5f;
    const Vec3 half = (mx - mn) * 0.5f;
    const bool large = !(std::max(half.x, half.z) <= cellSize_ * 0.5f);
    if (large != e.large) {  // rare: it grew or shrank past a cell; filed afresh
        std::vector<int> contacts = std::move(e.contacts);
        Unfile(slot);
        File(slot);
        entries_[slot].contacts = std::move(contacts);
        return;
    }
    e.mn = mn;
    e.mx = mx;
    e.center = center;
    e.radius = e.sphere ? half.x : e.volume->WorldRadius();
    if (large) return;
    // Most moves stay inside one cell; the others change cells and nothing else.
    const uint64_t cell = CellOf(center, e.tag);
    if (cell == e.cell) return;
    if (auto it = cells_.find(e.cell); it != cells_.end()) EraseValue(it->second, slot);
    e.cell = cell;
    cells_[cell].push_back(slot);
}

void TriggerSystem::Deactivate(int slot) {
    Entry& e = entries_[slot];
    if (!e.active) return;
    Unfile(slot);
    while (!e.contacts.empty()) DropPair(slot, e.contacts.back());
}

void TriggerSystem::DropPair(int a, int b) {
    pairs_.erase(PairKey(a, b));
    EraseValue(entries_[a].contacts, b);
    EraseValue(entries_[b].contacts, a);
}

bool TriggerSystem::Cares(const Entry& l, const Entry& o) {
    return l.listens && (l.interests.empty() || std::find(l.interests.begin(), l.interests.end(),
                                                          o.tag) != l.interests.end());
}

bool TriggerSystem::Alive(const Entry& e) const {
    return e.active && !e.object->destroyPending() && e.object->activeInHierarchy();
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

template <class Visit>
void TriggerSystem::Near(const Entry& around, int tag, Visit&& visit) {
    const TagGroup& g = groups_[static_cast<size_t>(tag)];
    if (g.members.empty()) return;
    // A small volume that meets `around` has its centre within half a cell of its bounds.
    const float pad = cellSize_ * 0.5f;
    const int x0 = CellCoord(around.mn.x - pad, perCell_),
              x1 = CellCoord(around.mx.x + pad, perCell_);
    const int z0 = CellCoord(around.mn.z - pad, perCell_),
              z1 = CellCoord(around.mx.z + pad, perCell_);
    const int64_t cells = (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1);
    // More cells to look up than the tag has volumes (a large volume, or a rare tag): all of
    // them are looked at instead.
    if (cells <= 0 || cells >= static_cast<int64_t>(g.members.size())) {
        for (size_t k = 0; k < g.members.size(); ++k) visit(g.members[k]);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            auto it = cells_.find(PackCell(tag, x, z));
            if (it == cells_.end()) continue;
            for (int j : it->second) visit(j);
        }
    for (int j : g.large) visit(j);
}

void TriggerSystem::TryPair(int a, int b) {
    if (a == b) return;
    const Entry& ea = entries_[a];
    const Entry& eb = entries_[b];
    const bool aCares = Cares(ea, eb), bCares = Cares(eb, ea);
    if (!aCares && !bCares) return;
    if (!Alive(ea) || !Alive(eb) || !Overlap(ea, eb)) return;
    if (!pairs_.insert(PairKey(a, b)).second) return;  // in force already
    entries_[a].contacts.push_back(b);
    entries_[b].contacts.push_back(a);
    // The listening side hears first; when both listen, the lower slot.
    if (aCares && (!bCares || a < b))
        enters_.push_back({a, b});
    else
        enters_.push_back({b, a});
}

void TriggerSystem::Update() {
    if (changed_.empty()) return;
    if (relationsStale_) RebuildRelations();
    // 1. Re-file what moved, appeared, was shown or changed its tag; drop what was hidden or
    //    is being destroyed. Handlers run later (step 4) and may move things again: those
    //    wait for the next update.
    work_.swap(changed_);
    moved_.clear();
    for (TriggerVolumeId id : work_) {
        if (!ids_.Live(id)) continue;  // removed while queued
        const int slot = static_cast<int>(id.index);
        Entry& e = entries_[slot];
        e.queued = false;
        if (!e.object->activeInHierarchy() || e.object->destroyPending()) {
            Deactivate(slot);
            continue;
        }
        if (!e.active || e.dirty) {
            std::vector<int> contacts = std::move(e.contacts);
            Unfile(slot);
            File(slot);
            entries_[slot].contacts = std::move(contacts);
            entries_[slot].dirty = false;
        } else {
            Reindex(slot);
        }
        entries_[slot].moved = true;
        moved_.push_back(slot);
        groups_[static_cast<size_t>(entries_[slot].tag)].moved.push_back(slot);
    }
    work_.clear();
    if (relationsStale_) RebuildRelations();  // a tag or listener met for the first time
    // 2. Pairs in force with a side that moved: those that no longer overlap (or no longer
    //    listen) end. A pair whose sides both moved is looked at once, from its lower slot.
    for (int m : moved_) {
        std::vector<int>& mine = entries_[m].contacts;
        for (size_t k = mine.size(); k-- > 0;) {
            if (k >= mine.size()) continue;
            const int c = mine[k];
            const Entry& em = entries_[m];
            const Entry& ec = entries_[c];
            if (ec.moved && c < m) continue;
            const bool keep =
                (Cares(em, ec) || Cares(ec, em)) && Alive(em) && Alive(ec) && Overlap(em, ec);
            if (!keep) DropPair(m, c);
        }
    }
    // 3. New pairs, tag by tag, where someone listens and a side moved: searched from the
    //    moved volumes, or from every volume of a tag that has fewer of them than moved.
    for (const auto& [ta, tb] : relations_) {
        TagGroup& A = groups_[static_cast<size_t>(ta)];
        TagGroup& B = groups_[static_cast<size_t>(tb)];
        if (A.moved.empty() && B.moved.empty()) continue;
        if (ta == tb) {
            for (int a : A.moved)
                Near(entries_[a], ta, [&](int b) {
                    if (b != a && !(entries_[b].moved && b < a)) TryPair(a, b);
                });
            continue;
        }
        const size_t movers = A.moved.size() + B.moved.size();
        const bool aFew = A.members.size() <= B.members.size();
        TagGroup& few = aFew ? A : B;
        const int manyTag = aFew ? tb : ta;
        if (few.members.size() < movers) {
            for (size_t k = 0; k < few.members.size(); ++k) {
                const int s = few.members[k];
                const bool sMoved = entries_[s].moved;
                Near(entries_[s], manyTag, [&](int o) {
                    if (sMoved || entries_[o].moved) TryPair(s, o);
                });
            }
            continue;
        }
        for (int a : A.moved) Near(entries_[a], tb, [&](int b) { TryPair(a, b); });
        for (int b : B.moved)
            Near(entries_[b], ta, [&](int a) {
                if (!entries_[a].moved) TryPair(b, a);
            });
    }
    for (int m : moved_) entries_[m].moved = false;
    for (TagGroup& g : groups_) g.moved.clear();
    if (enters_.empty()) return;
    // 4. Events, after every test, in the order of the listeners' slots: each side's
    //    components hear of the other. Pairs are held by their objects from here on: handlers
    //    may create volumes (moving the entries) or even replace the scene. An object that a
    //    handler has already destroyed takes part in no further event.
    std::sort(enters_.begin(), enters_.end(), [](const Enter& x, const Enter& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    struct Objects {
        Handle<GameObject> a, b;
    };
    std::vector<Objects> events;
    events.reserve(enters_.size());
    for (const Enter& ev : enters_)
        events.push_back({entries_[ev.first].object, entries_[ev.second].object});
    enters_.clear();
    for (const Objects& ev : events) {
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
                if (c.ignoresTriggers() || c.destroyPending() || !c.created()) continue;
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
