/*
 * Moves an object between its landscape placement, recorded at creation, and a portrait one built
 * from the fields that were given. Follow compares the screen's shape with the state last applied
 * and calls Apply only when it changes. Apply always starts from the recorded numbers, so repeated
 * turns do not compound the scale, but changes made to those values in between are overwritten at
 * the next turn.
 */
#include "engine/ui/portrait_layout.h"

#include "engine/scene/world.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {
// One NaN component rejects the whole vector: (NaN, 20) gives the fallback, not a mixture.
template <class V>
V Or(V given, V fallback) {
    for (int i = 0; i < V::length(); ++i)
        if (std::isnan(given[i])) return fallback;
    return given;
}

float FontSize(const Widget& w) {
    if (auto* t = dynamic_cast<const TextLabel*>(&w)) return t->fontSize;
    if (auto* b = dynamic_cast<const Button*>(&w)) return b->fontSize;
    return 0.0f;
}

void SetFontSize(Widget& w, float size) {
    if (auto* t = dynamic_cast<TextLabel*>(&w)) t->fontSize = size;
    if (auto* b = dynamic_cast<Button*>(&w)) b->fontSize = size;
}
}  // namespace

void PortraitLayout::Bind(Binder<PortraitLayout>& b) {
    b.field("anchorMin", &PortraitLayout::anchorMin);
    b.field("anchorMax", &PortraitLayout::anchorMax);
    b.field("pivot", &PortraitLayout::pivot);
    b.field("position", &PortraitLayout::position);
    b.field("size", &PortraitLayout::size);
    b.field("localPosition", &PortraitLayout::localPosition);
    b.field("localRotation", &PortraitLayout::localRotation);
    b.field("scale", &PortraitLayout::scale);
}

void PortraitLayout::OnCreate() {
    // Recorded before Follow, which may already write the portrait values over them.
    const Transform& t = transform();
    landscape_.localPosition = t.localPosition();
    landscape_.localRotation = t.localRotation();
    if (const Widget* w = gameObject().GetComponent<Widget>()) {
        landscape_.anchorMin = w->anchorMin;
        landscape_.anchorMax = w->anchorMax;
        landscape_.pivot = w->pivot;
        landscape_.position = w->position;
        landscape_.size = w->size;
    }
    // At scale 1 the list stays empty, so the contents are never touched, even if the scale
    // changes later.
    if (scale != 1.0f) Capture(gameObject(), false);
    Follow();
}

void PortraitLayout::Capture(GameObject& o, bool inside) {
    for (auto& c : o.components())
        if (auto* w = dynamic_cast<Widget*>(c.get()))
            sized_.push_back({w, w->position, w->size, w->cornerRadius, FontSize(*w), inside});
    // A child with its own PortraitLayout is left out with its whole subtree, so two layouts never
    // scale the same widget.
    for (GameObject* child : o.children())
        if (!child->GetComponent<PortraitLayout>()) Capture(*child, true);
}

void PortraitLayout::OnFrame() { Follow(); }

void PortraitLayout::OnShownChanged(bool shown) {
    // The screen may have turned while the object was hidden.
    if (shown) Follow();
}

void PortraitLayout::Follow() {
    const Vec2 screen = world().screenSize();
    const bool portrait = IsUpright(screen);
    if (portrait == portrait_) return;
    portrait_ = portrait;
    Apply(portrait);
}

PortraitLayout::Placement PortraitLayout::Portrait() const {
    const Placement& l = landscape_;
    // A NaN in any of the three angles makes the sum NaN, and the landscape rotation is kept.
    const bool turned = !std::isnan(localRotation.x + localRotation.y + localRotation.z);
    return {Or(anchorMin, l.anchorMin),
            Or(anchorMax, l.anchorMax),
            Or(pivot, l.pivot),
            Or(position, l.position),
            Or(size, l.size),
            Or(localPosition, l.localPosition),
            turned ? EulerToQuat(localRotation) : l.localRotation};
}

void PortraitLayout::Apply(bool portrait) {
    const Placement p = portrait ? Portrait() : landscape_;
    Transform& t = transform();
    t.SetLocalPosition(p.localPosition);
    t.SetLocalRotation(p.localRotation);
    if (Widget* w = gameObject().GetComponent<Widget>()) {
        w->anchorMin = p.anchorMin;
        w->anchorMax = p.anchorMax;
        w->pivot = p.pivot;
        w->position = p.position;
        w->size = p.size;
    }
    // With scale 1.5 a 40-unit text becomes 60 upright, and factor 1 brings back 40.
    const float f = portrait ? scale : 1.0f;
    for (const Sized& s : sized_) {
        Widget* w = s.widget.get();
        if (!w) continue;
        // This object's own widgets are skipped here, because the recorded landscape position and
        // size would undo the placement set above.
        if (s.inside) {
            w->position = s.position * f;
            w->size = s.size * f;
        }
        w->cornerRadius = s.cornerRadius * f;
        SetFontSize(*w, s.fontSize * f);
    }
}

}  // namespace glint
