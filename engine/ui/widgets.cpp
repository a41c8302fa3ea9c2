#include "engine/ui/widgets.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"

namespace glint {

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
    if (pressedBy_ < 0) pressedBy_ = e.pointer;
}

void Button::OnPointerUp(const PointerEvent& e) {
    if (e.pointer != pressedBy_) return;
    pressedBy_ = -1;
    if (e.overTarget) Click();
}

void Button::OnShownChanged(bool shown) {
    Widget::OnShownChanged(shown);
    if (!shown) pressedBy_ = -1;
}

void Button::Click() {
    if (!interactable) return;
    // Copy: a binding may load a scene or change the list.
    const std::vector<ButtonBinding> bindings = onClick;
    for (const ButtonBinding& bb : bindings) {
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

void KeyShortcuts::Add(KeyShortcut& k) {
    const uint64_t id = k.gameObject().id();
    all_.insert(
        std::upper_bound(all_.begin(), all_.end(), id,
                         [](uint64_t i, const KeyShortcut* o) { return i < o->gameObject().id(); }),
        &k);
}

void KeyShortcuts::Remove(KeyShortcut& k) { std::erase(all_, &k); }

bool KeyShortcut::IsKnownKey(std::string_view key) {
    static constexpr std::string_view kKeys[] = {"w",    "a",     "s",      "d",     "up",   "down",
                                                 "left", "right", "escape", "space", "enter"};
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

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
    for (auto& c : o->components())
        if (c->classInfo() == info) {
            comp = c.get();
            break;
        }
    if (!comp) ctx.Fail("button binding: object '" + target + "' has no " + type);
    const OperationInfo* opInfo = info->Operation(op);
    if (!opInfo) ctx.Fail("button binding: " + type + " has no operation '" + op + "'");
    OpArg arg;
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
