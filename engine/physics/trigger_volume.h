#pragma once
// Trigger volumes: when two shown objects' volumes start to overlap, the components of each
// object get OnTriggerEnter(other), once per entry.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/id.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world_system.h"

namespace glint {

class TriggerSystem;
class TriggerVolume;
// A volume's id in its world's trigger system: index plus generation, refused once the volume
// has gone even when another volume takes its place.
using TriggerVolumeId = Id<TriggerVolume>;

// A volume's shape, size and centre are read when it is filed (created, shown again, or its
// object's tag changed); moves re-read its object's placement.
class TriggerVolume : public Component, private PlacementWatcher {
public:
    static void Bind(Binder<TriggerVolume>& b);
    void OnCreate() override;
    void OnEnd() override;
    void OnTagChanged() override;
    void OnShownChanged(bool shown) override;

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
    // Its id while it is in its world's trigger system (from OnCreate to OnEnd).
    TriggerVolumeId id() const { return id_; }

private:
    friend class TriggerSystem;
    // Its object (or a parent) moved: the system looks at it at the next trigger step.
    void OnPlacementChanged(GameObject& object) override;
    TriggerSystem* system_ = nullptr;  // its world's, from OnCreate to OnEnd
    TriggerVolumeId id_;
};

// Finds new overlaps once per frame, looking only at what changed. Volumes are filed by their
// object's tag, in a hashed grid by the cell of their centre (volumes larger than a cell are
// kept apart in a short list per tag). A volume hears of its object's moves through a
// placement watcher, so volumes that stand still cost nothing, not even a look.
//
// Pairs are searched tag by tag, between the tags that someone listens for (a class that
// overrides OnTriggerEnter listens; Binder::triggerTags narrows it to some tags), and only
// pairs where a side moved are tested. Each pair of tags is searched from its cheaper side:
// either every volume that moved looks round itself in the other tag's cells, or, when one
// tag has fewer volumes than moved, each of those few looks round itself for movers of the
// other tag (eight location volumes find 3,000 walking diamonds with eight searches, not
// 3,000 searches of eight). Overlaps in force are kept as pairs; a pair is re-tested only
// when a side moves, and one that ends can start again.
class TriggerSystem : public WorldSystem {
public:
    explicit TriggerSystem(float cellSize = 2.0f)
        : cellSize_(cellSize), perCell_(1.0f / cellSize) {}
    // A world's trigger volumes, tested at the frame's trigger step.
    explicit TriggerSystem(World& world);
    static TriggerSystem& Of(World& world);
    void Step(FrameStep, float) override { Update(); }
    void Add(TriggerVolume& v);
    void Remove(TriggerVolume& v);
    // The volume with this id, or nullptr once it has gone (or the id is none).
    TriggerVolume* Find(TriggerVolumeId id) const;
    // The object's tag, shown state or components changed: look at it afresh next update.
    void Refresh(TriggerVolume& v);
    // The volume's object moved: re-file and re-test it next update.
    void Moved(TriggerVolume& v);
    // Tests what changed and delivers enter events.
    void Update();
    size_t VolumeCount() const { return live_; }
    // Overlapping pairs in force (someone listens on at least one side).
    size_t PairCount() const { return pairs_.size(); }

private:
    struct Entry {
        Handle<TriggerVolume> volume;
        TriggerVolumeId id;
        GameObject* object = nullptr;
        bool active = false;  // filed: shown, alive and indexed
        bool dirty = true;    // tag, shown state or listeners to be read afresh
        bool queued = false;  // in changed_
        bool moved = false;   // changed in this update
        bool listens = false;
        bool sphere = true;
        bool large = false;
        uint64_t cell = 0;
        int tag = -1;                // interned tag of the object
        int tagPos = -1;             // place in its tag's list of volumes
        std::vector<int> interests;  // tags it listens for; empty: every tag (when it listens)
        Vec3 center{0.0f};
        float radius = 0.0f;  // spheres
        // A sphere's centre and radius in its object's axes, read when it is filed: a move
        // reads only the object's placement.
        Vec3 localCenter{0.0f};
        float localRadius = 0.0f;
        Vec3 mn{0.0f}, mx{0.0f};
        std::vector<int> contacts;  // volumes it overlaps now, with someone listening
    };
    // The volumes of one tag.
    struct TagGroup {
        std::vector<int> members;  // every filed volume of the tag
        std::vector<int> large;    // those larger than a cell (not in the grid)
        std::vector<int> moved;    // those that changed in this update
    };
    struct Enter {
        int first, second;  // slots; the first side hears first
    };

    uint64_t CellOf(Vec3 p, int tag) const;
    void Queue(TriggerVolumeId id);
    void File(int slot);
    void Unfile(int slot);
    void Reindex(int slot);
    void ReadBounds(const Entry& e, Vec3& mn, Vec3& mx) const;
    void Deactivate(int slot);
    void ReadListeners(Entry& e);
    void CountListener(const Entry& e, int delta);
    void RebuildRelations();
    int TagId(const std::string& tag);
    static bool BoundsMeet(const Entry& a, const Entry& b);
    bool Overlap(const Entry& a, const Entry& b) const;
    static bool Cares(const Entry& listener, const Entry& other);
    bool Alive(const Entry& e) const;
    // Calls `visit(slot)` for every volume of `tag` that may overlap `around` (its bounds
    // widened by half a cell).
    template <class Visit>
    void Near(const Entry& around, int tag, Visit&& visit);
    // A pair tested: a new overlap with someone listening becomes a pair and an event.
    void TryPair(int a, int b);
    void DropPair(int a, int b);
    static uint64_t PairKey(int a, int b);

    IdSlots<TriggerVolume> ids_;
    std::vector<Entry> entries_;  // by the index of their ids; pairs name entries by index
    std::vector<TriggerVolumeId> changed_, work_;
    std::vector<int> moved_;
    std::unordered_map<uint64_t, std::vector<int>> cells_;  // small volumes by tag and centre cell
    std::vector<TagGroup> groups_;                          // by interned tag
    std::unordered_map<std::string, int> tagIds_;
    // Listeners by tag: wants_[a][b] filed volumes of tag a that listen for tag b, every_[a]
    // those of tag a that listen for every tag. Pairs of tags with a listener on either side.
    std::vector<std::vector<int>> wants_;
    std::vector<int> every_;
    std::vector<std::pair<int, int>> relations_;
    bool relationsStale_ = true;
    std::unordered_set<uint64_t> pairs_;
    std::vector<Enter> enters_;
    float cellSize_;
    float perCell_;  // cells per unit
    size_t live_ = 0;
};

}  // namespace glint
