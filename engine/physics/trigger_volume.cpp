#include "engine/physics/trigger_volume.h"

#include "engine/scene/field_codecs.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace glint {

void TriggerVolume::Bind(Binder<TriggerVolume>& b) {
    b.field("shape", &TriggerVolume::shape);
    b.field("radius", &TriggerVolume::radius);
    b.field("size", &TriggerVolume::size);
    b.field("center", &TriggerVolume::center);
}

void TriggerVolume::OnCreate() { world().triggers().Add(*this); }
void TriggerVolume::OnEnd() { world().triggers().Remove(*this); }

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

uint64_t TriggerSystem::Key(int x, int y, int z) {
    auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + (1 << 20))) & 0x1FFFFF; };
    return (u(x) << 42) | (u(y) << 21) | u(z);
}

void TriggerSystem::Add(TriggerVolume& v) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
        stamp_.push_back(0);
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
    Unindex(slot);
    for (int other : entries_[slot].touching) {
        auto& t = entries_[other].touching;
        t.erase(std::remove(t.begin(), t.end(), slot), t.end());
    }
    entries_[slot] = Entry{};
    free_.push_back(slot);
    v.slot_ = -1;
    --live_;
}

void TriggerSystem::Unindex(int slot) {
    Entry& e = entries_[slot];
    for (int x = e.cx0; x <= e.cx1; ++x)
        for (int y = e.cy0; y <= e.cy1; ++y)
            for (int z = e.cz0; z <= e.cz1; ++z) {
                auto it = cells_.find(Key(x, y, z));
                if (it == cells_.end()) continue;
                auto& list = it->second;
                auto pos = std::find(list.begin(), list.end(), slot);
                if (pos != list.end()) {
                    *pos = list.back();
                    list.pop_back();
                }
                if (list.empty()) cells_.erase(it);
            }
    e.cx1 = e.cx0 - 1;  // covers nothing
}

void TriggerSystem::Index(int slot) {
    Entry& e = entries_[slot];
    Vec3 mn, mx;
    e.volume->Bounds(mn, mx);
    const float inv = 1.0f / cellSize_;
    e.cx0 = static_cast<int>(std::floor(mn.x * inv));
    e.cy0 = static_cast<int>(std::floor(mn.y * inv));
    e.cz0 = static_cast<int>(std::floor(mn.z * inv));
    e.cx1 = static_cast<int>(std::floor(mx.x * inv));
    e.cy1 = static_cast<int>(std::floor(mx.y * inv));
    e.cz1 = static_cast<int>(std::floor(mx.z * inv));
    // Huge volumes (a floor-sized remover) would cover too many cells: clamp the span; such a
    // volume is found from the other side's cells anyway when that side is small.
    const int maxSpan = 64;
    e.cx1 = std::min(e.cx1, e.cx0 + maxSpan);
    e.cy1 = std::min(e.cy1, e.cy0 + maxSpan);
    e.cz1 = std::min(e.cz1, e.cz0 + maxSpan);
    for (int x = e.cx0; x <= e.cx1; ++x)
        for (int y = e.cy0; y <= e.cy1; ++y)
            for (int z = e.cz0; z <= e.cz1; ++z) cells_[Key(x, y, z)].push_back(slot);
}

bool TriggerSystem::Listens(const GameObject& o) const {
    for (auto& c : o.components())
        if (!c->noTrigger_ && !c->destroyPending_) return true;
    return false;
}

void TriggerSystem::Update() {
    struct Enter {
        int a, b;
    };
    std::vector<Enter> enters;
    const int n = static_cast<int>(entries_.size());
    // 1. Re-index what moved, appeared, or was shown or hidden.
    std::vector<int> moved;
    for (int i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        TriggerVolume* v = e.volume.get();
        if (!v) continue;
        const bool active = e.object->activeInHierarchy() && !e.object->destroyPending();
        if (!active) {
            if (e.active) {
                Unindex(i);
                for (int other : e.touching) {
                    auto& t = entries_[other].touching;
                    t.erase(std::remove(t.begin(), t.end(), i), t.end());
                }
                e.touching.clear();
                e.active = false;
            }
            continue;
        }
        const uint32_t ver = e.object->transform().version();
        if (!e.active || ver != e.version || e.dirty) {
            Unindex(i);
            Index(i);
            e.version = ver;
            e.active = true;
            e.dirty = false;
            moved.push_back(i);
        }
    }
    // 2. Each moved volume is tested against its neighbours; pairs where neither side listens
    //    are skipped. New overlaps become enter events, lost ones are forgotten.
    for (int i : moved) {
        Entry& e = entries_[i];
        const bool listensA = Listens(*e.object);
        ++stampNow_;
        candidates_.clear();
        for (int x = e.cx0; x <= e.cx1; ++x)
            for (int y = e.cy0; y <= e.cy1; ++y)
                for (int z = e.cz0; z <= e.cz1; ++z) {
                    auto it = cells_.find(Key(x, y, z));
                    if (it == cells_.end()) continue;
                    for (int j : it->second)
                        if (j != i && stamp_[j] != stampNow_) {
                            stamp_[j] = stampNow_;
                            candidates_.push_back(j);
                        }
                }
        // Previously touching volumes no longer among the candidates have separated.
        std::vector<int> still;
        for (int j : e.touching) {
            if (stamp_[j] == stampNow_) continue;  // re-tested below
            auto& t = entries_[j].touching;
            t.erase(std::remove(t.begin(), t.end(), i), t.end());
        }
        for (int j : candidates_) {
            Entry& o = entries_[j];
            if (!o.active) continue;
            const bool was = std::find(e.touching.begin(), e.touching.end(), j) != e.touching.end();
            const bool listens = listensA || Listens(*o.object);
            const bool now = listens && e.volume->Overlaps(*o.volume);
            if (now) {
                still.push_back(j);
                if (!was) {
                    o.touching.push_back(i);
                    enters.push_back({i, j});
                }
            } else if (was) {
                auto& t = o.touching;
                t.erase(std::remove(t.begin(), t.end(), i), t.end());
            }
        }
        e.touching = std::move(still);
    }
    // 3. Events, after every test: each side's components hear of the other. An object that a
    //    handler has already destroyed takes part in no further event.
    for (const Enter& ev : enters) {
        for (int side = 0; side < 2; ++side) {
            Entry& me = entries_[side == 0 ? ev.a : ev.b];
            Entry& other = entries_[side == 0 ? ev.b : ev.a];
            if (!me.volume || !other.volume) break;
            GameObject* a = me.object;
            GameObject* b = other.object;
            if (a->destroyPending() || b->destroyPending()) break;
            if (!a->activeInHierarchy() || !b->activeInHierarchy()) break;
            const size_t nc = a->components().size();
            for (size_t k = 0; k < nc && k < a->components().size(); ++k) {
                Component& c = *a->components()[k];
                if (c.noTrigger_ || c.destroyPending_ || !c.created_) continue;
                c.OnTriggerEnter(*b);
                if (b->destroyPending()) break;
            }
        }
    }
}

}  // namespace glint
