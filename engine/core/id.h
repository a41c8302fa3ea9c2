#pragma once
// Ids of index plus generation, for things that live in slots used again once freed: scene
// objects and components (through Handle), navigation agents, trigger volumes.
//
// The index names a slot; the generation tells this use of the slot from earlier and later
// ones. Freeing a slot moves its generation on, so an id kept after its thing was freed is
// refused (reads as gone) instead of reaching whatever took the slot next.
#include <cstdint>
#include <vector>

namespace glint {

template <class Kind>
struct Id {
    static constexpr uint32_t kNoIndex = UINT32_MAX;
    uint32_t index = kNoIndex;
    uint32_t generation = 0;
    // Names a slot: an id handed out, live or not. A default id names none.
    constexpr bool valid() const { return index != kNoIndex; }
    friend constexpr bool operator==(Id a, Id b) = default;
};

// Hands out ids and tells the live ones. A slot's generation is odd while it is in use and
// even while it is free, so a default id (generation 0) is never live. After 2^31 uses of one
// slot its generations come round again.
template <class Kind>
class IdSlots {
public:
    Id<Kind> Make() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(generations_.size());
            generations_.push_back(0);
        }
        return {index, ++generations_[index]};
    }
    // The id and every copy of it stop being live; freeing a stale id does nothing.
    void Free(Id<Kind> id) {
        if (!Live(id)) return;
        ++generations_[id.index];
        free_.push_back(id.index);
    }
    bool Live(Id<Kind> id) const {
        return id.index < generations_.size() && generations_[id.index] == id.generation &&
               (id.generation & 1u) != 0;
    }
    // Slots made so far, live or free: every index is below this.
    size_t size() const { return generations_.size(); }
    // Frees every live id at once.
    void FreeAll() {
        free_.clear();
        for (uint32_t i = static_cast<uint32_t>(generations_.size()); i-- > 0;) {
            if (generations_[i] & 1u) ++generations_[i];
            free_.push_back(i);
        }
    }

private:
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> free_;
};

}  // namespace glint
