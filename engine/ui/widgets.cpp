/*
 * Implements the widgets' registration, button clicks, key shortcuts and label colours. Widgets
 * enter and leave the world's WidgetList as they are shown and hidden, and ask for a new order
 * when their parent changes. Button bindings are resolved to a component and an operation while
 * the scene data is read, so a click only has to call them. A press belongs to one pointer from
 * down to up, and Click decides at the release whether the bindings run.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"

namespace glint {

namespace {
// Undoes the sRGB curve, which is a straight line near black and a power above it: 0.5 becomes
// about 0.214.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// The label ink on a light face.
constexpr Vec4 kDarkInk{0.13f, 0.16f, 0.24f, 1.0f};
}  // namespace

// The weights add up to 1, so white gives 1. Alpha is ignored; lay a translucent colour over its
// background with Over first.
float RelativeLuminance(Vec4 c) {
    return 0.2126f * Linear(c.x) + 0.7152f * Linear(c.y) + 0.0722f * Linear(c.z);
}

// The result is opaque and the alpha of `under` plays no part: white at alpha 0.25 over black
// gives a grey of 0.25.
Vec4 Over(Vec4 top, Vec4 under) {
    const float a = std::clamp(top.w, 0.0f, 1.0f);
    return Vec4(Vec3(top) * a + Vec3(under) * (1.0f - a), 1.0f);
}

// The order of the two colours does not matter. The 0.05 keeps the divisor above zero and sets the
// upper end: white on black is 1.05 / 0.05 = 21.
float ContrastRatio(Vec4 a, Vec4 b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Vec4 ButtonFace(const Button& b) {
    Vec4 face = b.color;
    if (!b.interactable) {
        // The grey keeps some of the face's brightness, from 0.35 for black to 0.8 for white. A
        // white face thus ends at 0.15 * 1 + 0.85 * 0.8 = 0.83, with three quarters of its alpha.
        const float l = 0.299f * face.x + 0.587f * face.y + 0.114f * face.z;
        const Vec3 grey(0.35f + 0.45f * l);
        face = Vec4(glm::mix(Vec3(face), grey, 0.85f), face.w * 0.75f);
    }
    return face;
}

// The ink is judged against the face as drawn, greying included, so a button may change ink when
// it is disabled. White wins a tie.
Vec4 ButtonInk(const Button& b) {
    const Vec4 face = ButtonFace(b);
    Vec4 ink(1.0f);
    // A face that is mostly see-through shows what lies behind: white ink with its shadow.
    if (face.w > 0.1f && ContrastRatio(kDarkInk, face) > ContrastRatio(ink, face)) ink = kDarkInk;
    if (!b.interactable) ink.w = 0.7f;
    return ink;
}

void Widget::Bind(Binder<Widget>& b) {
    b.field("anchorMin", &Widget::anchorMin);
    b.field("anchorMax", &Widget::anchorMax);
    b.field("pivot", &Widget::pivot);
    b.field("position", &Widget::position);
    b.field("size", &Widget::size);
    b.field("color", &Widget::color);
    b.field("raycastTarget", &Widget::raycastTarget);
    b.field("cornerRadius", &Widget::cornerRadius);
    b.check("cornerRadius", [](const Widget& w) { return NotNegative(w.cornerRadius); });
}

void Widget::OnCreate() {
    // Placement changes tell of a new parent, which may change the drawing order.
    gameObject().WatchPlacement(this);
    lastParent_ = gameObject().parent();
    // A widget created hidden is not listed yet; OnShownChanged adds it when it appears.
    if (gameObject().activeInHierarchy()) world().System<WidgetList>().Add(*this);
}

void Widget::OnEnd() {
    gameObject().UnwatchPlacement(this);
    if (WidgetList* list = world().FindSystem<WidgetList>()) list->Remove(*this);
}

void Widget::OnShownChanged(bool shown) {
    WidgetList& list = world().System<WidgetList>();
    if (shown)
        list.Add(*this);
    else
        list.Remove(*this);
}

void Widget::OnPlacementChanged(GameObject&) {
    // Placement reports that leave the parent as it was cost no reordering. The stored pointer is
    // only compared, never followed.
    if (GameObject* p = gameObject().parent(); p != lastParent_) {
        lastParent_ = p;
        if (WidgetList* list = world().FindSystem<WidgetList>()) list->Reorder();
    }
}

void Panel::Bind(Binder<Panel>& b) { b.inherit<Widget>(); }

void Image::Bind(Binder<Image>& b) {
    b.inherit<Widget>();
    b.field("picture", &Image::picture);
    b.field("pictures", &Image::pictures);
    b.field("fillAmount", &Image::fillAmount);
    b.field("fill", &Image::fill);
    b.check("fill", [](const Image& i) {
        return OneOf(i.fill, {"none", "horizontal", "vertical", "radial"});
    });
}

void Image::SetPicture(int index) {
    // A stored value out of range (a damaged record) must not index past the list.
    if (pictures.empty()) return;
    // Clamped to the nearest end: in a list of three, -1 picks the first picture and 7 the last.
    if (index < 0) index = 0;
    if (index >= static_cast<int>(pictures.size())) index = static_cast<int>(pictures.size()) - 1;
    picture = pictures[static_cast<size_t>(index)];
}

void TextLabel::Bind(Binder<TextLabel>& b) {
    b.inherit<Widget>();
    b.field("text", &TextLabel::text);
    b.field("fontSize", &TextLabel::fontSize);
    b.field("align", &TextLabel::align);
    b.field("bold", &TextLabel::bold);
    b.check("align", [](const TextLabel& t) {
        return OneOf(t.align, {"left", "center", "right"});
    });
}

void Button::Bind(Binder<Button>& b) {
    b.inherit<Widget>();
    b.field("interactable", &Button::interactable);
    b.field("picture", &Button::picture);
    b.field("label", &Button::label);
    b.field("fontSize", &Button::fontSize);
    b.field("onClick", &Button::onClick);
    b.operation("Click", &Button::Click);
}

void Button::OnPointerDown(const PointerEvent& e) {
    // The first pointer down owns the press, and a second finger is ignored until it ends. Pointer
    // numbers must not be negative, as -1 means no press. A disabled button still records the
    // press; Click does the refusing.
    if (pressedBy_ < 0) pressedBy_ = e.pointer;
}

void Button::OnPointerUp(const PointerEvent& e) {
    if (e.pointer != pressedBy_) return;
    // Cleared before Click, so the bindings already find the button released. A release away from
    // the button ends the press without a click.
    pressedBy_ = -1;
    if (e.overTarget) Click();
}

void Button::OnShownChanged(bool shown) {
    Widget::OnShownChanged(shown);
    // A press left over from before hiding would shut out other pointers once the button is shown
    // again.
    if (!shown) pressedBy_ = -1;
}

void Button::Click() {
    if (!interactable) return;
    // Copy: a binding may load a scene or change the list.
    const std::vector<ButtonBinding> bindings = onClick;
    for (const ButtonBinding& bb : bindings) {
        // Each target is looked up just before its call, since an earlier binding may have
        // destroyed it. The loop reads only the local copy, not this button's members.
        Component* c = bb.target.get();
        if (!c || !bb.operation) continue;
        bb.operation->call(*c, bb.arg);
    }
}

void KeyShortcut::Bind(Binder<KeyShortcut>& b) {
    b.field("keys", &KeyShortcut::keys);
    b.check("keys", [](const KeyShortcut& k) {
        for (const std::string& key : k.keys)
            if (!IsKnownKey(key)) return "unknown key '" + key + "'";
        return std::string();
    });
}

void KeyShortcut::OnCreate() { world().System<KeyShortcuts>().Add(*this); }
void KeyShortcut::OnEnd() { world().System<KeyShortcuts>().Remove(*this); }

// Keeps the list sorted by object id. Equal ids go after those already there, so shortcuts on one
// object stay in the order they were added: adding another 5 to 3, 5, 9 puts it before the 9.
void KeyShortcuts::Add(KeyShortcut& k) {
    const uint64_t id = k.gameObject().id();
    all_.insert(
        std::upper_bound(all_.begin(), all_.end(), id,
                         [](uint64_t i, const KeyShortcut* o) { return i < o->gameObject().id(); }),
        &k);
}

void KeyShortcuts::Remove(KeyShortcut& k) { std::erase(all_, &k); }

// The match is exact, case included: "Escape" is not a known key.
bool KeyShortcut::IsKnownKey(std::string_view key) {
    static constexpr std::string_view kKeys[] = {"w",    "a",     "s",      "d",     "up",   "down",
                                                 "left", "right", "escape", "space", "enter"};
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

// Each step relies on ctx.Fail not returning, as the pointers checked are used straight
// afterwards. `out` is written only at the end, so a failed read leaves it as it was.
void FieldCodec<ButtonBinding>::Read(const nlohmann::json& j, ButtonBinding& out,
                                     LoadContext& ctx) {
    // {"target": "Object", "component": "Type", "operation": "Name", "arg": 3 | "text"}
    if (!j.is_object())
        ctx.Fail("a button binding must be an object with target, component and operation");
    for (auto& [k, v] : j.items())
        if (k != "target" && k != "component" && k != "operation" && k != "arg")
            ctx.Fail("button binding: unknown key '" + k + "'");
    auto text = [&](const char* key) {
        if (!j.contains(key) || !j[key].is_string())
            ctx.Fail(std::string("button binding needs a text \"") + key + "\"");
        return j[key].get<std::string>();
    };
    const std::string target = text("target"), type = text("component"), op = text("operation");
    GameObject* o = ctx.FindObject(target);
    if (!o) ctx.Fail("button binding: no object named '" + target + "'");
    const ClassInfo* info = Registry().Find(type);
    if (!info) ctx.Fail("button binding: unknown component type '" + type + "'");
    Component* comp = nullptr;
    // Compares the exact class, so naming a base type does not find a component of a derived one.
    // If the object has several of the type, the first is taken.
    for (auto& c : o->components())
        if (c->classInfo() == info) {
            comp = c.get();
            break;
        }
    if (!comp) ctx.Fail("button binding: object '" + target + "' has no " + type);
    const OperationInfo* opInfo = info->Operation(op);
    if (!opInfo) ctx.Fail("button binding: " + type + " has no operation '" + op + "'");
    OpArg arg;
    // The operation's declared kind decides: 3 fits an Int or a Float operation, 3.5 only a Float
    // one. An argument for an operation that takes none is refused too, as is a missing one where
    // it is needed.
    if (j.contains("arg")) {
        const auto& a = j["arg"];
        if (a.is_number_integer() && opInfo->arg == ArgKind::Int) {
            arg.kind = ArgKind::Int;
            FieldCodec<int>::Read(a, arg.i, ctx);
        } else if (a.is_number() && opInfo->arg == ArgKind::Float) {
            arg.kind = ArgKind::Float;
            FieldCodec<float>::Read(a, arg.f, ctx);
        } else if (a.is_string() && opInfo->arg == ArgKind::Text) {
            arg.kind = ArgKind::Text;
            arg.text = a.get<std::string>();
        } else {
            ctx.Fail("button binding: the argument does not fit " + type + "." + op);
        }
    } else if (opInfo->arg != ArgKind::None) {
        ctx.Fail("button binding: " + type + "." + op + " needs an argument");
    }
    out.target = comp;
    out.operation = opInfo;
    out.arg = arg;
}

}  // namespace glint
