#pragma once
// Widget layout and hit-testing: pure functions of the widget tree and the screen.
#include <vector>

#include "engine/core/math.h"

namespace glint {

class GameObject;
class Widget;
class World;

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
    // Layout units per pixel: the 1280 x 720 reference shrunk to fit the screen.
    float Scale() const;
    // The safe area in layout units.
    Rect Root() const;
};

// The widget's rectangle in layout units.
Rect WidgetRect(const Widget& w, const ScreenLayout& screen);
// Same, in pixels.
Rect WidgetPixelRect(const Widget& w, const ScreenLayout& screen);
// Every shown widget in drawing order (parents before children, siblings in creation order).
void CollectWidgets(const World& world, std::vector<Widget*>& out);
// The topmost shown widget taking pointers at `pixel`, or nullptr.
Widget* HitTest(const World& world, const ScreenLayout& screen, Vec2 pixel);

}  // namespace glint
