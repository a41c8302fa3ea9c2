#pragma once
// Trigger volumes: when two shown objects' volumes start to overlap, the components of each
// object get OnTriggerEnter(other), once per entry.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace glint {

class TriggerVolume : public Component {
public:
    static void Bind(Binder<TriggerVolume>& b);
    void OnCreate() override;
    void OnEnd() override;

    // "sphere" or "box".
    std::string shape = "sphere";
    float radius = 0.5f;      // sphere, scaled by the object's largest scale
    Vec3 size{1.0f};          // box: full extents in the object's own axes (scaled)
    Vec3 center{0.0f};        // offset in the object's own axes

    // World-space bounds right now.
    void Bounds(Vec3& min, Vec3& max) const;
    bool Overlaps(const TriggerVolume& other) const;

private:
    friend class TriggerSystem;
    int slot_ = -1;
};

// Finds new overlaps once per frame. A hashed grid holds every volume; only volumes whose
// placement changed are re-inserted and re-tested, so volumes that stand still cost nothing,
// and pairs where neither side has a listening component are never tested.
class TriggerSystem {
public:
    explicit TriggerSystem(float cellSize = 2.0f) : cellSize_(cellSize) {}
    void Add(TriggerVolume& v);
    void Remove(TriggerVolume& v);
    // Tests what moved and delivers enter events.
    void Update();
    size_t VolumeCount() const { return live_; }

private:
    struct Entry {
        Handle<TriggerVolume> volume;
        GameObject* object = nullptr;
        uint32_t version = UINT32_MAX;
        bool active = false;
        int cx0 = 0, cy0 = 0, cz0 = 0, cx1 = -1, cy1 = -1, cz1 = -1;  // cells covered
        std::vector<int> touching;  // slots overlapping last time
        bool dirty = true;
    };
    static uint64_t Key(int x, int y, int z);
    void Unindex(int slot);
    void Index(int slot);
    bool Listens(const GameObject& o) const;
    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::unordered_map<uint64_t, std::vector<int>> cells_;
    float cellSize_;
    size_t live_ = 0;
    std::vector<int> candidates_;
    std::vector<uint32_t> stamp_;
    uint32_t stampNow_ = 0;
};

}  // namespace glint
