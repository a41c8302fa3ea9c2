#include "engine/scene/game_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/world.h"

namespace glint {

// ---- Transform -------------------------------------------------------------------------

namespace {
// One clock for every placement: a refreshed placement takes the next value, so a version
// read before a change never equals one read after it.
uint32_t NextPlacementVersion() {
    static uint32_t clock = 0;
    return ++clock;
}
}  // namespace

void Transform::Changed(const PlacementWatcher* mover) { owner_.PlacementChanged(mover); }

void Transform::RefreshOne() const {
    // Translation x rotation x scale, composed directly.
    glm::mat4 local(glm::mat3_cast(localRotation_));
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.0f);
    const GameObject* p = owner_.parent();
    world_ = p ? p->transform_.world_ * local : local;
    worldRotation_ = p ? p->transform_.worldRotation_ * localRotation_ : localRotation_;
    version_ = NextPlacementVersion();
    stale_ = false;
}

void Transform::Refresh() const {
    if (!stale_) return;
    const GameObject* p = owner_.parent();
    if (!p || !p->transform_.stale_) {  // the common case: a root, or a fresh parent
        RefreshOne();
        return;
    }
    // The stale chain up to the first fresh parent, refreshed from the top down.
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t && t->stale_;) {
        chain.push_back(t);
        GameObject* p = t->owner_.parent();
        t = p ? &p->transform_ : nullptr;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->RefreshOne();
}

Vec3 Transform::position() const {
    if (!owner_.parent()) return localPosition_;
    Refresh();
    return Vec3(world_[3]);
}
void Transform::SetPosition(Vec3 world, const PlacementWatcher* mover) {
    GameObject* p = owner_.parent();
    localPosition_ =
        p ? Vec3(glm::inverse(p->transform().LocalToWorld()) * Vec4(world, 1.0f)) : world;
    Changed(mover);
}
Quat Transform::rotation() const {
    if (!owner_.parent()) return localRotation_;
    Refresh();
    return worldRotation_;
}
void Transform::SetRotation(Quat world) {
    GameObject* p = owner_.parent();
    localRotation_ = p ? glm::inverse(p->transform().rotation()) * world : world;
    Changed();
}
void Transform::SetPositionAndRotation(Vec3 world, Quat rotation, const PlacementWatcher* mover) {
    if (GameObject* p = owner_.parent()) {
        localPosition_ = Vec3(glm::inverse(p->transform().LocalToWorld()) * Vec4(world, 1.0f));
        localRotation_ = glm::inverse(p->transform().rotation()) * rotation;
    } else {
        localPosition_ = world;
        localRotation_ = rotation;
    }
    Changed(mover);
}
void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q;
    Changed();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
}
Vec3 Transform::TransformPoint(Vec3 local) const {
    Refresh();
    return Vec3(world_ * Vec4(local, 1.0f));
}
glm::mat4 Transform::LocalToWorld() const {
    Refresh();
    return world_;
}
uint32_t Transform::version() const {
    Refresh();
    return version_;
}

// ---- GameObject ------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name)
    : world_(world), id_(world.NextObjectId()), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (registered_) world_.OnNameChanged(*this, old);
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (registered_) world_.OnTagChanged(*this, old);
}

void GameObject::SetActive(bool shown) {
    if (activeSelf_ == shown) return;
    activeSelf_ = shown;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    // 1. The new state of this object and of its tree, down to where nothing changes, parents
    //    before children (no recursion: trees may be deep).
    std::vector<GameObject*> changed;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const bool now = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        if (now && o->registered_) world_.OnObjectShown();
        changed.push_back(o);
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
    // 2. The components hear of it, from a snapshot: their handlers may show, hide, create and
    //    destroy. Each hears only a change it has not heard yet, so a handler that flips an
    //    object back leaves every component with the state in force.
    std::vector<Handle<Component>> told;
    for (GameObject* o : changed)
        for (auto& c : o->components_)
            if (c->created_ && !c->destroyPending_) told.emplace_back(c.get());
    for (auto& h : told) {
        Component* c = h.get();
        if (!c || c->destroyPending_) continue;
        const bool now = c->object_->activeInHierarchy_;
        if (now == c->shownKnown_) continue;
        c->shownKnown_ = now;
        c->OnShownChanged(now);
    }
}

bool GameObject::keptAcrossLoads() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->keepAcrossLoads_;
}

bool GameObject::IsAncestorOf(const GameObject& o) const {
    for (const GameObject* p = o.parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void GameObject::WatchPlacement(PlacementWatcher* watcher) {
    if (std::find(placementWatchers_.begin(), placementWatchers_.end(), watcher) ==
        placementWatchers_.end())
        placementWatchers_.push_back(watcher);
}

void GameObject::UnwatchPlacement(PlacementWatcher* watcher) {
    std::erase(placementWatchers_, watcher);
}

void GameObject::PlacementChanged(const PlacementWatcher* mover) {
    auto mark = [mover](GameObject& o) {
        o.transform_.stale_ = true;
        for (size_t i = 0; i < o.placementWatchers_.size(); ++i)
            if (PlacementWatcher* w = o.placementWatchers_[i]; w != mover) w->OnPlacementChanged(o);
    };
    mark(*this);
    if (children_.empty()) return;  // the common case: nothing below
    // The next most common: children with nothing below them (a walker and its model).
    bool flat = true;
    for (GameObject* c : children_) flat = flat && c->children_.empty();
    if (flat) {
        for (GameObject* c : children_) mark(*c);
        return;
    }
    // No recursion: trees may be deep.
    std::vector<GameObject*> stack(children_.rbegin(), children_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        mark(*o);
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    if (parent && IsAncestorOf(*parent)) return;  // an object cannot hang below its own child
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform_.Changed(nullptr);
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    UpdateActiveInHierarchy();
}

Component& GameObject::Attach(std::unique_ptr<Component> c, const ClassInfo* info) {
    c->object_ = this;
    c->info_ = info;
    components_.push_back(std::move(c));
    return *components_.back();
}

void GameObject::CreateComponent(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.shownKnown_ = activeInHierarchy_;
    if (registered_) world_.OnComponentCreated(c);
    c.OnCreate();
}

}  // namespace glint
