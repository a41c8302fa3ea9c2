#pragma once
// Single instances, one set per world: a class with a class-wide `Instance` claims its slot in
// the world its component lives in, and callers find it through that world. Two worlds (a test
// beside another, a reloaded page) never share an instance.
//
// A component may also claim the slot of an interface it implements (ClaimInstanceAs), so that
// a caller can reach "the one X of this scene" knowing only the interface.
//
// A slot is free while it is empty or holds a component that no longer exists (ended with its
// scene, or on its way out). A second live claimant is reported, once per claim, and the first
// keeps the slot.
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace glint {

class Instances : public WorldSystem {
public:
    explicit Instances(World& world) : world_(world) {}
    // Claims the slot of `type` for `c`, reached as `as` (c itself, seen as that type); false,
    // with a warning naming both objects, when a live component holds it already.
    bool Claim(std::type_index type, Component& c, void* as);
    // What the slot of `type` holds, if its component lives.
    void* Find(std::type_index type) const;

private:
    struct Slot {
        Handle<Component> life;
        void* as = nullptr;
    };
    World& world_;
    std::unordered_map<std::type_index, Slot> slots_;
};

// Claims the world's single instance of T for `self` (in OnCreate). Returns whether `self`
// holds it now.
template <class T>
bool ClaimInstance(T* self) {
    return self->world().template System<Instances>().Claim(typeid(T), *self, self);
}
// The same for the interface I that `self` implements.
template <class I, class T>
bool ClaimInstanceAs(T* self) {
    I* as = self;
    return self->world().template System<Instances>().Claim(typeid(I), *self, as);
}

// The world's live single instance of T (a class or an interface), or nullptr.
template <class T>
T* FindInstance(const World& world) {
    const Instances* in = world.FindSystem<Instances>();
    return in ? static_cast<T*>(in->Find(typeid(T))) : nullptr;
}

}  // namespace glint
