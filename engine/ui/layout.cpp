#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/ui/portrait_layout.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {
constexpr float kRefWidth = 1280.0f;
constexpr float kRefHeight = 720.0f;
// The reference touch button (130 units) is never narrower than this where the density is known.
constexpr float kTouchButtonUnits = 130.0f;
constexpr float kMinTouchButtonMm = 9.0f;

Widget* WidgetOf(const GameObject& o) { return o.GetComponent<Widget>(); }

// A widget's rectangle in pixels, and whether it is a touch target.
struct Placed {
    Rect rect;
    bool touch = false;
};

Placed Place(const Widget& w, const ScreenLayout& screen) {
    // The nearest parent with a widget gives the reference rectangle.
    const float s = screen.Scale();
    const Rect root = screen.Root();
    Placed parent{{root.x0 * s, root.y0 * s, root.x1 * s, root.y1 * s}, false};
    const GameObject& self = w.gameObject();
    bool touch = self.GetComponent<TouchSized>() != nullptr;
    for (GameObject* p = self.parent(); p; p = p->parent())
        if (Widget* pw = WidgetOf(*p)) {
            parent = Place(*pw, screen);
            break;
        } else if (p->GetComponent<TouchSized>()) {
            touch = true;
        }
    touch = touch || parent.touch;
    const float units = touch ? screen.TouchScale() : s;
    const Vec2 pmin{parent.rect.x0, parent.rect.y0};
    const Vec2 psize{parent.rect.width(), parent.rect.height()};
    const Vec2 aMin = pmin + w.anchorMin * psize;
    const Vec2 aMax = pmin + w.anchorMax * psize;
    const Vec2 size = (aMax - aMin) + w.size * units;
    const Vec2 pivotPos = aMin + (aMax - aMin) * w.pivot + w.position * units;
    const Vec2 mn = pivotPos - size * w.pivot;
    return {{mn.x, mn.y, mn.x + size.x, mn.y + size.y}, touch};
}

// The layer (0 the scene, 1 the overlay), the root-to-widget object ids, then the widget's
// place among its object's components: sorting by it puts the overlay above the scene, parents
// before children and siblings in creation order.
std::vector<uint64_t> OrderKey(const Widget& w) {
    std::vector<uint64_t> key;
    for (const GameObject* o = &w.gameObject(); o; o = o->parent()) key.push_back(o->id());
    key.push_back(InOverlay(w.gameObject()) ? 1 : 0);
    std::reverse(key.begin(), key.end());
    const auto& comps = w.gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &w) key.push_back(i);
    return key;
}
}  // namespace

void TouchSized::Bind(Binder<TouchSized>&) {}

void Overlay::Bind(Binder<Overlay>& b) { b.field("modal", &Overlay::modal); }

// Widgets already on the object sort again, now in the overlay layer.
void Overlay::OnCreate() {
    world().System<OverlayList>().overlays.push_back(this);
    if (WidgetList* list = world().FindSystem<WidgetList>()) list->Reorder();
}

void Overlay::OnEnd() {
    if (OverlayList* list = world().FindSystem<OverlayList>()) std::erase(list->overlays, this);
}

bool InOverlay(const GameObject& o) {
    const GameObject* root = &o;
    while (root->parent()) root = root->parent();
    return root->GetComponent<Overlay>() != nullptr;
}

bool ModalOverlayUp(const World& world) {
    const OverlayList* list = world.FindSystem<OverlayList>();
    if (!list) return false;
    for (const Overlay* o : list->overlays)
        if (o->modal && !o->destroyPending() && o->gameObject().activeInHierarchy() &&
            !o->gameObject().destroyPending())
            return true;
    return false;
}

float ScreenLayout::Scale() const {
    const float s = std::min(pixels.x / kRefWidth, pixels.y / kRefHeight);
    return s > 0.0f ? s : 1.0f;
}

float ScreenLayout::TouchScale() const {
    float s = std::min(pixels.x, pixels.y) / kRefHeight;
    // A screen that takes the landscape layouts (a tablet upright among them) lays its touch
    // targets out with the rest of them: no larger than the layout's own units.
    if (!IsUpright(pixels)) s = std::min(s, Scale());
    if (dpi > 0.0f) s = std::max(s, kMinTouchButtonMm / 25.4f * dpi / kTouchButtonUnits);
    return s > 0.0f ? s : 1.0f;
}

float DrawableDensity(float reportedDpi, Vec2 pixels, Vec2 points, bool browser) {
    if (!(points.x > 0.0f) || !(pixels.x > 0.0f)) return browser ? 0.0f : reportedDpi;
    if (browser) return kDpPerInch * pixels.x / points.x;
    return reportedDpi > 0.0f ? reportedDpi * pixels.x / points.x : 0.0f;
}

Rect ScreenLayout::Root() const {
    const float s = Scale();
    return {safe.left / s, safe.top / s, (pixels.x - safe.right) / s, (pixels.y - safe.bottom) / s};
}

Rect WidgetRect(const Widget& w, const ScreenLayout& screen) {
    const Rect r = WidgetPixelRect(w, screen);
    const float s = screen.Scale();
    return {r.x0 / s, r.y0 / s, r.x1 / s, r.y1 / s};
}

Rect WidgetPixelRect(const Widget& w, const ScreenLayout& screen) { return Place(w, screen).rect; }

float WidgetScale(const Widget& w, const ScreenLayout& screen) {
    return Place(w, screen).touch ? screen.TouchScale() : screen.Scale();
}

void CollectWidgets(const World& world, std::vector<Widget*>& out) {
    out.clear();
    if (WidgetList* list = world.FindSystem<WidgetList>()) out = list->Shown();
}

Widget* HitTest(const World& world, const ScreenLayout& screen, Vec2 pixel) {
    WidgetList* list = world.FindSystem<WidgetList>();
    if (!list) return nullptr;
    const std::vector<Widget*>& widgets = list->Shown();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        Widget* w = *it;
        if (!w->raycastTarget || w->destroyPending() || w->gameObject().destroyPending()) continue;
        if (WidgetPixelRect(*w, screen).Contains(pixel)) return w;
    }
    return nullptr;
}

// ---- The list of shown widgets ------------------------------------------------------------

void WidgetList::Add(Widget& w) {
    if (std::find(widgets_.begin(), widgets_.end(), &w) != widgets_.end()) return;
    widgets_.push_back(&w);
    sorted_ = false;
    ++version_;
}

void WidgetList::Remove(Widget& w) {
    const auto it = std::find(widgets_.begin(), widgets_.end(), &w);
    if (it == widgets_.end()) return;
    widgets_.erase(it);  // keeps the order of the others
    ++version_;
}

void WidgetList::Reorder() {
    sorted_ = false;
    ++version_;
}

const std::vector<Widget*>& WidgetList::Shown() {
    if (!sorted_) {
        std::vector<std::pair<std::vector<uint64_t>, Widget*>> keyed;
        keyed.reserve(widgets_.size());
        for (Widget* w : widgets_) keyed.emplace_back(OrderKey(*w), w);
        std::sort(keyed.begin(), keyed.end());
        for (size_t i = 0; i < keyed.size(); ++i) widgets_[i] = keyed[i].second;
        sorted_ = true;
    }
    return widgets_;
}

}  // namespace glint
