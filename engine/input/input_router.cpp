#include "engine/input/input_router.h"

#include "engine/scene/world.h"
#include "engine/ui/page_view.h"
#include "engine/ui/widgets.h"

namespace glint {

InputRouter& InputRouter::Of(World& world) { return world.System<InputRouter>(); }

InputRouter::InputRouter(World& world) : world_(world) { screen_.pixels = world.screenSize(); }

namespace {
// The PageView holding `o` (or `o` itself), if any.
PageView* PageViewOf(GameObject* o) {
    for (; o; o = o->parent())
        if (PageView* v = o->GetComponent<PageView>()) return v;
    return nullptr;
}

// Tells every component of the object, by index: a handler may add components (they hear the
// next event), destroy the object, or even replace the scene (then the walk stops).
template <class Call>
void TellComponents(const Handle<GameObject>& target, Call call) {
    GameObject* o = target.get();
    const size_t n = o ? o->components().size() : 0;
    for (size_t i = 0; i < n; ++i) {
        o = target.get();
        if (!o || i >= o->components().size()) return;
        Component& c = *o->components()[i];
        if (!c.destroyPending()) call(c);
    }
}
}  // namespace

void InputRouter::Down(GameObject& target, int pointer, Vec2 pixel) {
    Handle<GameObject> t = &target;
    if (down_.count(pointer) || travel_.count(pointer)) Up(pointer, pixel, false);
    if (!t) return;
    down_[pointer] = t;
    travel_[pointer] = Travel{pixel, PageViewOf(t.get()), false};
    const PointerEvent e{pointer, pixel, true};
    TellComponents(t, [&](Component& c) { c.OnPointerDown(e); });
}

void InputRouter::Up(int pointer, Vec2 pixel, bool over) {
    travel_.erase(pointer);
    Release(pointer, pixel, over);
}

void InputRouter::Release(int pointer, Vec2 pixel, bool over) {
    auto it = down_.find(pointer);
    if (it == down_.end()) return;
    Handle<GameObject> target = it->second;
    down_.erase(it);
    if (!target) return;
    // The release reaches the widget the pointer went down on, even if it was hidden since,
    // so a held button is never left pressed.
    const PointerEvent e{pointer, pixel, over && target->activeInHierarchy()};
    TellComponents(target, [&](Component& c) { c.OnPointerUp(e); });
}

void InputRouter::PointerDownAt(int pointer, Vec2 pixel) {
    Widget* w = HitTest(world_, screen_, pixel);
    if (w) Down(w->gameObject(), pointer, pixel);
}

void InputRouter::PointerUpAt(int pointer, Vec2 pixel) {
    if (auto t = travel_.find(pointer); t != travel_.end() && t->second.dragging) {
        Handle<PageView> view = t->second.view;
        const Vec2 travelled = (pixel - t->second.from) / screen_.Scale();
        travel_.erase(t);
        if (PageView* v = view.get()) v->EndDrag(travelled);
        return;
    }
    auto it = down_.find(pointer);
    if (it == down_.end()) return;
    GameObject* target = it->second.get();
    bool over = false;
    if (target)
        if (Widget* w = target->GetComponent<Widget>())
            over = WidgetPixelRect(*w, screen_).Contains(pixel);
    Up(pointer, pixel, over);
}

void InputRouter::PointerMoveAt(int pointer, Vec2 pixel) {
    auto it = travel_.find(pointer);
    if (it == travel_.end() || it->second.dragging || !it->second.view) return;
    const Vec2 moved = (pixel - it->second.from) / screen_.Scale();
    if (glm::length(moved) < kDragStart) return;
    it->second.dragging = true;
    Release(pointer, pixel, false);
}

void InputRouter::WheelAt(Vec2 pixel, float steps) {
    Widget* w = HitTest(world_, screen_, pixel);
    if (PageView* v = PageViewOf(w ? &w->gameObject() : nullptr)) v->Wheel(steps);
}

namespace {
GameObject* ShownNamed(const World& world, const std::string& name) {
    return world.FindShownByName(name);
}
}  // namespace

// The centre of the named shown widget, where a finger would press it.
bool InputRouter::CentreOf(const std::string& name, Vec2& pixel) const {
    GameObject* o = ShownNamed(world_, name);
    const Widget* w = o ? o->GetComponent<Widget>() : nullptr;
    if (!w) return false;
    const Rect r = WidgetPixelRect(*w, screen_);
    pixel = {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
    return true;
}

// Scripted presses go through the hit test, as a finger at the widget's centre would: what
// covers the widget there (an ad, a panel) takes the press instead.
bool InputRouter::PointerDownOn(const std::string& name, int pointer) {
    Vec2 centre;
    if (!CentreOf(name, centre)) return false;
    PointerDownAt(pointer, centre);
    auto it = down_.find(pointer);
    return it != down_.end() && it->second && it->second->name() == name;
}

bool InputRouter::PointerUpOn(const std::string& name, int pointer) {
    auto it = down_.find(pointer);
    if (it == down_.end()) return false;
    Vec2 centre;
    // The widget is gone or hidden: the pointer lifts away from whatever it went down on.
    if (!CentreOf(name, centre)) {
        Up(pointer, {-1.0f, -1.0f}, false);
        return false;
    }
    const bool onIt = it->second && it->second->name() == name;
    PointerUpAt(pointer, centre);
    return onIt;
}

bool InputRouter::ClickOn(const std::string& name) {
    const int pointer = 999;
    const bool down = PointerDownOn(name, pointer);
    const bool up = PointerUpOn(name, pointer);
    return down && up;
}

void InputRouter::KeyDown(const std::string& key) {
    if (keysDown_.count(key)) return;  // key repeat
    keysDown_[key];
    // Handles: a pressed widget's handler may destroy others or replace the scene.
    std::vector<Handle<GameObject>> targets;
    // While an ad (a modal overlay) is up, keys reach only its own widgets.
    const bool overlayOnly = ModalOverlayUp(world_);
    for (KeyShortcut* k : world_.System<KeyShortcuts>().all()) {
        if (k->destroyPending() || !k->gameObject().activeInHierarchy()) continue;
        if (overlayOnly && !InOverlay(k->gameObject())) continue;
        for (auto& name : k->keys)
            if (name == key) {
                targets.emplace_back(&k->gameObject());
                break;
            }
    }
    for (auto& t : targets) {
        if (!t || !t->activeInHierarchy()) continue;
        const int pointer = nextKeyPointer_++;
        // Looked up each time: a handler may release every key (a scene change).
        auto it = keysDown_.find(key);
        if (it == keysDown_.end()) return;
        it->second.push_back(pointer);
        Down(*t, pointer, {0.0f, 0.0f});
    }
}

void InputRouter::KeyUp(const std::string& key) {
    auto it = keysDown_.find(key);
    if (it == keysDown_.end()) return;
    const std::vector<int> pointers = std::move(it->second);
    keysDown_.erase(it);
    for (int p : pointers) Up(p, {0.0f, 0.0f}, true);
}

void InputRouter::ReleaseAll() {
    std::vector<int> pointers;
    for (auto& [p, o] : down_) pointers.push_back(p);
    for (int p : pointers) Up(p, {0.0f, 0.0f}, false);
    travel_.clear();
    keysDown_.clear();
}

}  // namespace glint
