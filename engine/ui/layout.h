#pragma once
// Widget layout and hit-testing.
//
// Widgets are laid out in layout units: the 1280 x 720 reference scaled to fit the screen, so a
// screen of any shape shows everything. Touch targets (widgets under a TouchSized component)
// use touch units instead: the screen's shorter side stands for 720 of them, so that a phone
// held upright gets the same thumb-sized buttons as one held sideways, and never less than a
// thumb's width where the display reports its pixel density.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace glint {

class GameObject;
class Widget;

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// Insets of the screen that widgets must keep clear of (notch, rounded corners), in pixels.
struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct ScreenLayout {
    Vec2 pixels{1280.0f, 720.0f};
    SafeArea safe;
    float dpi = 0.0f;  // pixels per inch when the display reports it, else 0
    // Pixels per layout unit: the 1280 x 720 reference shrunk or grown to fit the screen.
    float Scale() const;
    // Pixels per touch unit: the shorter side spans 720 (on a screen that takes the landscape
    // layouts, such as a tablet upright, no more than a layout unit), and where the density is
    // known a 130-unit button is at least 9 mm wide.
    float TouchScale() const;
    // The safe area in layout units.
    Rect Root() const;
};

// Pixels per inch of a window's drawable, from the density its display reports (0: unknown)
// and the window's size in drawable pixels and in points. A desktop display reports pixels per
// inch of points, so the drawable has its pixels per point times that. In a browser the points
// are the page's CSS pixels, which phones make about 1/160 inch (a dp); there the report (96 per
// inch times the device's pixel ratio) is not used, as it counts the ratio a second time against
// the drawable, whose pixels per CSS pixel the page caps.
float DrawableDensity(float reportedDpi, Vec2 pixels, Vec2 points, bool browser);
inline constexpr float kDpPerInch = 160.0f;

// Put on a widget's object: that widget and every widget below it are touch targets, sized and
// placed (size and position) in touch units. Anchors still pick points of the parent.
class TouchSized : public Component {
public:
    static void Bind(Binder<TouchSized>& b);
};

// Put on a top-level object: it and everything below it form the overlay layer, drawn above
// every scene object and hit by pointers before any of them, whenever either was created (an
// ad shown before a scene load stays above the scene that loads behind it). While a shown
// object of the layer is `modal`, keys press only the overlay's own shortcuts; pointers need no
// such rule, since a modal overlay covers the screen with a backdrop that takes them all.
class Overlay : public Component {
public:
    static void Bind(Binder<Overlay>& b);
    void OnCreate() override;
    void OnEnd() override;
    bool modal = true;
};
// A world's overlay components, so that asking whether one is up looks at them alone.
class OverlayList : public WorldSystem {
public:
    explicit OverlayList(World&) {}
    std::vector<Overlay*> overlays;
};
// Whether the widget's object belongs to the overlay layer.
bool InOverlay(const GameObject& o);
// Whether a shown modal overlay is up in the world.
bool ModalOverlayUp(const World& world);

// The widget's rectangle in layout units.
Rect WidgetRect(const Widget& w, const ScreenLayout& screen);
// Same, in pixels.
Rect WidgetPixelRect(const Widget& w, const ScreenLayout& screen);
// Pixels per unit of the widget's own numbers (sizes, corner radii, font sizes): the touch scale
// for touch targets, else the layout scale.
float WidgetScale(const Widget& w, const ScreenLayout& screen);
// Every shown widget in drawing order (the scene's, then the overlay's; parents before
// children, siblings in creation order).
void CollectWidgets(const World& world, std::vector<Widget*>& out);
// The topmost shown widget taking pointers at `pixel`, or nullptr.
Widget* HitTest(const World& world, const ScreenLayout& screen, Vec2 pixel);

// The shown widgets of a world in drawing order, kept up to date as widgets are created, shown,
// hidden, moved under another parent and destroyed (the Widget class reports each), so drawing
// and hit testing never walk the scene.
class WidgetList : public WorldSystem {
public:
    explicit WidgetList(World&) {}
    void Add(Widget& w);
    void Remove(Widget& w);
    void Reorder();  // a widget's object changed parents
    // Shown widgets in drawing order.
    const std::vector<Widget*>& Shown();
    // Grows with every change to the list or its order.
    uint64_t version() const { return version_; }

private:
    std::vector<Widget*> widgets_;
    bool sorted_ = true;
    uint64_t version_ = 0;
};

}  // namespace glint
