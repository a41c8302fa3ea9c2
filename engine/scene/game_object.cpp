#include "engine/scene/game_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/world.h"

namespace glint {

// ---- Transform -------------------------------------------------------------------------

Vec3 Transform::position() const {
    GameObject* p = owner_.parent();
    return p ? p->transform().TransformPoint(localPosition_) : localPosition_;
}
void Transform::SetPosition(Vec3 world) {
    GameObject* p = owner_.parent();
    if (p) {
        const glm::mat4 inv = glm::inverse(p->transform().LocalToWorld());
        localPosition_ = Vec3(inv * Vec4(world, 1.0f));
    } else {
        localPosition_ = world;
    }
    Changed();
}
Quat Transform::rotation() const {
    GameObject* p = owner_.parent();
    return p ? p->transform().rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(Quat world) {
    GameObject* p = owner_.parent();
    localRotation_ = p ? glm::inverse(p->transform().rotation()) * world : world;
    Changed();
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
    return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}
glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    GameObject* p = owner_.parent();
    return p ? p->transform().LocalToWorld() * m : m;
}
void Transform::Changed() {
    ++version_;
    owner_.PlacementChanged();
}
uint32_t Transform::version() const {
    GameObject* p = owner_.parent();
    return p ? version_ + p->transform().version() : version_;
}

// ---- GameObject ------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name)
    : world_(world), id_(world.NextObjectId()), name_(std::move(name)) {}

GameObject::~GameObject() = default;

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
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& c : components_)
        if (c->created_ && !c->destroyPending_) c->OnShownChanged(now);
    for (GameObject* child : children_) child->UpdateActiveInHierarchy();
}

void GameObject::WatchPlacement(PlacementWatcher* watcher) {
    if (std::find(placementWatchers_.begin(), placementWatchers_.end(), watcher) ==
        placementWatchers_.end())
        placementWatchers_.push_back(watcher);
}

void GameObject::UnwatchPlacement(PlacementWatcher* watcher) {
    std::erase(placementWatchers_, watcher);
}

void GameObject::PlacementChanged() {
    for (PlacementWatcher* w : placementWatchers_) w->OnPlacementChanged(*this);
    for (GameObject* child : children_) child->PlacementChanged();
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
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
    if (registered_) world_.OnComponentCreated(c);
    c.OnCreate();
}

}  // namespace glint
