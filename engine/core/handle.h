#pragma once
// Weak handles to scene objects and components.
//
// A Handle reads empty once what it points at has been destroyed (with its scene, or on its
// own). Class-wide single instances use this: a field holding the component of an unloaded
// scene reads empty, so the next scene's component may claim it (see ClaimInstance).
#include <memory>

namespace glint {

struct LifeToken {};

// Base of everything a Handle may point at.
class Tracked {
public:
    Tracked() : life_(std::make_shared<LifeToken>()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;
    std::weak_ptr<LifeToken> LifeWatch() const { return life_; }

private:
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* p) { *this = p; }  // NOLINT: implicit on purpose, like a pointer
    Handle& operator=(T* p) {
        ptr_ = p;
        life_ = p ? p->LifeWatch() : std::weak_ptr<LifeToken>();
        return *this;
    }
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

// The one registration rule of single instances: claim the slot when it is empty or holds a
// component that no longer exists. Returns whether `self` now holds the slot.
template <class T>
bool ClaimInstance(Handle<T>& slot, T* self) {
    if (!slot) slot = self;
    return slot.get() == self;
}

}  // namespace glint
