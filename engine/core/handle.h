#pragma once
// Weak handles to scene objects and components.
//
// A Handle reads empty once what it points at has been destroyed (with its scene, or on its
// own). Class-wide single instances use this: a field holding the component of an unloaded
// scene reads empty, so the next scene's component may claim it (see ClaimInstance).
//
// Everything a handle may point at holds an id of index plus generation (engine/core/id.h)
// from one table, given when it is made and freed when it is destroyed: a handle is that id
// and a pointer, read only while the id is live. Objects and components are made and
// destroyed on the main loop only, so the table needs no lock.
#include <memory>

#include "engine/core/id.h"

namespace glint {

class Tracked;
using TrackedId = Id<Tracked>;

// The table of live objects and components (never freed: handles may be read at exit).
inline IdSlots<Tracked>& TrackedIds() {
    static IdSlots<Tracked>* slots = new IdSlots<Tracked>();
    return *slots;
}

struct LifeToken {};

// Base of everything a Handle may point at.
class Tracked {
public:
    Tracked() : id_(TrackedIds().Make()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { TrackedIds().Free(id_); }
    // Its id: live from its construction to its destruction, never again afterwards.
    TrackedId trackedId() const { return id_; }
    // A watch of its life for code that keeps no typed pointer (expired once it is gone).
    std::weak_ptr<LifeToken> LifeWatch() const {
        if (!life_) life_ = std::make_shared<LifeToken>();
        return life_;
    }

private:
    TrackedId id_;
    mutable std::shared_ptr<LifeToken> life_;  // made on the first LifeWatch
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* p) { *this = p; }  // NOLINT: implicit on purpose, like a pointer
    Handle& operator=(T* p) {
        ptr_ = p;
        id_ = p ? static_cast<const Tracked*>(p)->trackedId() : TrackedId{};
        return *this;
    }
    T* get() const { return TrackedIds().Live(id_) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = nullptr; }
    TrackedId id() const { return id_; }

private:
    T* ptr_ = nullptr;
    TrackedId id_;
};

// The one registration rule of single instances: claim the slot when it is empty or holds a
// component that no longer exists. Returns whether `self` now holds the slot.
template <class T>
bool ClaimInstance(Handle<T>& slot, T* self) {
    if (!slot) slot = self;
    return slot.get() == self;
}

}  // namespace glint
