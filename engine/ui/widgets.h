#pragma once
// On-screen widgets as data: the game sets them, the renderer draws them, the input router
// sends pointers to them. Layout units: the screen is scaled so that a 1280 x 720 reference
// fits it (see layout.h); positions are from the top-left, y down.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world_system.h"

namespace glint {

class World;

// Placement of a widget in its parent widget's rectangle (or the screen's safe area):
// the anchors pick points of the parent (0..1, top-left origin); with equal anchors the widget
// has `size`, with different anchors it stretches between them and `size` is added.
// `position` moves the pivot away from the anchors' reference point.
// Widgets report themselves to their world's WidgetList (layout.h) as they are created, shown,
// hidden, moved under another parent and destroyed; subclasses overriding those hooks call
// Widget's.
class Widget : public Component, public PlacementWatcher {
public:
    static void Bind(Binder<Widget>& b);
    void OnCreate() override;
    void OnEnd() override;
    void OnShownChanged(bool shown) override;
    void OnPlacementChanged(GameObject& object) override;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f, 100.0f};
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;  // takes pointers (and blocks widgets behind it)
    float cornerRadius = 0.0f;  // rounded corners, in layout units

private:
    GameObject* lastParent_ = nullptr;
};

// A plain coloured rectangle, usually a container shown and hidden as a whole.
class Panel : public Widget {
public:
    static void Bind(Binder<Panel>& b);
};

// A picture, optionally one of a list (`pictures`, chosen with SetPicture) and filled in part:
// `fillAmount` 0..1 with fill "horizontal" draws the left part only (progress bars).
class Image : public Widget {
public:
    static void Bind(Binder<Image>& b);
    std::string picture;                // name of a picture the renderer draws ("" = flat colour)
    std::vector<std::string> pictures;  // alternatives, e.g. sound off / sound on
    float fillAmount = 1.0f;
    std::string fill = "none";  // "none", "horizontal", "vertical", "radial"
    void SetPicture(int index);
};

// A text label (also used for every number on screen).
class TextLabel : public Widget {
public:
    static void Bind(Binder<TextLabel>& b);
    TextLabel() { raycastTarget = false; }
    std::string text;
    float fontSize = 32.0f;        // layout units
    std::string align = "center";  // "left", "center", "right"
    bool bold = false;
    void SetText(std::string t) { text = std::move(t); }
};

// A button bound to a public operation of a component in the scene data.
struct ButtonBinding {
    Handle<Component> target;
    const OperationInfo* operation = nullptr;
    OpArg arg;
};
template <>
struct FieldCodec<ButtonBinding> {
    static void Read(const nlohmann::json& j, ButtonBinding& out, LoadContext& ctx);
};

// A click (pointer down and up on the same button, while it is interactable) runs every
// binding of `onClick`, in order.
class Button : public Widget {
public:
    static void Bind(Binder<Button>& b);
    bool interactable = true;
    std::string picture;  // optional picture drawn on the button
    std::string label;    // optional text drawn on the button
    float fontSize = 30.0f;
    std::vector<ButtonBinding> onClick;

    bool pressed() const { return pressedBy_ >= 0; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnShownChanged(bool shown) override;
    void Click();  // runs the bindings (if interactable)

private:
    int pressedBy_ = -1;
};

// What a button draws: its face (greyed and fainter while it takes no clicks) and the ink of
// its label, dark or white, whichever stands out more against the face.
Vec4 ButtonFace(const Button& b);
Vec4 ButtonInk(const Button& b);

// Colours as a reader sees them: the relative luminance of an sRGB colour (0 black, 1 white)
// and the contrast ratio of two (1 to 21); translucent colours are laid over `under` first.
float RelativeLuminance(Vec4 color);
Vec4 Over(Vec4 top, Vec4 under);
float ContrastRatio(Vec4 a, Vec4 b);

// Keys that press this widget as a pointer would: key-down is a pointer-down on it and key-up
// a pointer-up, so a keyboard drives the on-screen buttons through their own events.
// Key names: "w", "a", "s", "d", "up", "down", "left", "right", "escape", "space", "enter".
class KeyShortcut : public Component {
public:
    static void Bind(Binder<KeyShortcut>& b);
    void OnCreate() override;
    void OnEnd() override;
    // Whether the name is one of the key names above.
    static bool IsKnownKey(std::string_view key);
    std::vector<std::string> keys;
};

// A world's key shortcuts, in the order of their objects' creation: what a key presses is
// looked up here, not found by looking at every component.
class KeyShortcuts : public WorldSystem {
public:
    explicit KeyShortcuts(World&) {}
    void Add(KeyShortcut& k);
    void Remove(KeyShortcut& k);
    const std::vector<KeyShortcut*>& all() const { return all_; }

private:
    std::vector<KeyShortcut*> all_;
};

}  // namespace glint
