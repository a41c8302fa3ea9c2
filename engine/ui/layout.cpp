#include "engine/ui/layout.h"

#include <algorithm>
#include <functional>

#include "engine/scene/world.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {
constexpr float kRefWidth = 1280.0f;
constexpr float kRefHeight = 720.0f;

Widget* WidgetOf(const GameObject& o) { return o.GetComponent<Widget>(); }
}  // namespace

float ScreenLayout::Scale() const {
    const float s = std::min(pixels.x / kRefWidth, pixels.y / kRefHeight);
    return s > 0.0f ? s : 1.0f;
}

Rect ScreenLayout::Root() const {
    const float s = Scale();
    return {safe.left / s, safe.top / s, (pixels.x - safe.right) / s, (pixels.y - safe.bottom) / s};
}

Rect WidgetRect(const Widget& w, const ScreenLayout& screen) {
    // The nearest parent with a widget gives the reference rectangle.
    Rect parent = screen.Root();
    for (GameObject* p = w.gameObject().parent(); p; p = p->parent())
        if (Widget* pw = WidgetOf(*p)) {
            parent = WidgetRect(*pw, screen);
            break;
        }
    const Vec2 pmin{parent.x0, parent.y0};
    const Vec2 psize{parent.width(), parent.height()};
    const Vec2 aMin = pmin + w.anchorMin * psize;
    const Vec2 aMax = pmin + w.anchorMax * psize;
    const Vec2 size = (aMax - aMin) + w.size;
    const Vec2 pivotPos = aMin + (aMax - aMin) * w.pivot + w.position;
    const Vec2 mn = pivotPos - size * w.pivot;
    return {mn.x, mn.y, mn.x + size.x, mn.y + size.y};
}

Rect WidgetPixelRect(const Widget& w, const ScreenLayout& screen) {
    const Rect r = WidgetRect(w, screen);
    const float s = screen.Scale();
    return {r.x0 * s, r.y0 * s, r.x1 * s, r.y1 * s};
}

void CollectWidgets(const World& world, std::vector<Widget*>& out) {
    out.clear();
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* w = dynamic_cast<Widget*>(c.get()); w && !c->destroyPending())
                out.push_back(w);
        for (GameObject* child : o.children()) visit(*child);
    };
    for (auto& o : world.objects())
        if (!o->parent()) visit(*o);
}

Widget* HitTest(const World& world, const ScreenLayout& screen, Vec2 pixel) {
    std::vector<Widget*> widgets;
    CollectWidgets(world, widgets);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        Widget* w = *it;
        if (!w->raycastTarget) continue;
        if (WidgetPixelRect(*w, screen).Contains(pixel)) return w;
    }
    return nullptr;
}

}  // namespace glint
