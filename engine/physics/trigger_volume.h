#pragma once
// Trigger volumes: when two shown objects' volumes start to overlap, the components of each
// object get OnTriggerEnter(other), once per entry.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/world_system.h"

namespace glint {

class TriggerVolume : public Component {
public:
    static void Bind(Binder<TriggerVolume>& b);
    void OnCreate() override;
    void OnEnd() override;
    void OnTagChanged() override;

    // "sphere" or "box".
    std::string shape = "sphere";
    float radius = 0.5f;  // sphere, scaled by the object's largest scale
    Vec3 size{1.0f};      // box: full extents in the object's own axes (scaled)
    Vec3 center{0.0f};    // offset in the object's own axes

    // World-space bounds right now.
    void Bounds(Vec3& min, Vec3& max) const;
    bool Overlaps(const TriggerVolume& other) const;
    // A sphere's radius in world units (taken from the volume itself, not from its bounds,
    // which lose it far from the origin).
    float WorldRadius() const;

private:
    friend class TriggerSystem;
    int slot_ = -1;
};

// Finds new overlaps once per frame. Every shown volume sits in a hashed grid by the cell of its
// centre (volumes larger than a cell are kept apart in a short list). Only volumes whose
// placement changed are re-inserted and re-tested against their neighbours, so volumes that
// stand still cost nothing, and pairs where neither object has a component that listens for
// trigger entries are never tested.
class TriggerSystem : public WorldSystem {
public:
    explicit TriggerSystem(float cellSize = 2.0f) : cellSize_(cellSize) {}
    // A world's trigger volumes (World::triggers()), tested at the frame's trigger step.
    explicit TriggerSystem(World& world);
    void Step(FrameStep, float) override { Update(); }
    void Add(TriggerVolume& v);
    void Remove(TriggerVolume& v);
    // The object's tag or components changed: look at it afresh next update.
    void Refresh(TriggerVolume& v);
    // Tests what moved and delivers enter events.
    void Update();
    size_t VolumeCount() const { return live_; }

private:
    struct Entry {
        Handle<TriggerVolume> volume;
        GameObject* object = nullptr;
        uint32_t version = UINT32_MAX;
        bool active = false;
        bool dirty = true;
        bool listens = true;
        bool sphere = true;
        bool large = false;
        bool moved = false;
        uint64_t cell = 0;
        int tag = -1;                // interned tag of the object
        int tagPos = -1;             // place among the small volumes of its tag
        std::vector<int> interests;  // tags it listens for; empty: every tag
        Vec3 center{0.0f};
        float radius = 0.0f;  // spheres
        Vec3 mn{0.0f}, mx{0.0f};
        std::vector<int> mine;     // overlapping volumes this one listens for
        std::vector<int> foundBy;  // listeners that have this one in their `mine`
    };
    uint64_t CellOf(Vec3 p, int tag) const;
    void Unindex(int slot);
    void Index(int slot);
    void Reindex(int slot);
    void Deactivate(int slot);
    static bool BoundsMeet(const Entry& a, const Entry& b);
    bool Overlap(const Entry& a, const Entry& b) const;
    void ReadListeners(Entry& e);
    int TagId(const std::string& tag);
    static bool Cares(const Entry& listener, const Entry& other);
    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::unordered_map<uint64_t, std::vector<int>> cells_;  // small volumes by tag and centre cell
    // The small volumes of each tag: a tag with only a few (the points that walkers turn at) is
    // tested whole, which is cheaper than looking up nine cells for it.
    std::vector<std::vector<int>> smallByTag_;
    std::vector<int> large_;
    float cellSize_;
    size_t live_ = 0;
    std::vector<int> moved_, candidates_, fresh_;
    std::unordered_map<std::string, int> tagIds_;
};

}  // namespace glint
