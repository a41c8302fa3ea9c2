#pragma once
// Where an object goes while the screen is taller than it is wide (a phone held upright); the
// scene's own placement is the landscape one. A widget takes the portrait anchors, pivot,
// position and size given here; any object the portrait local position and rotation (the menus'
// cameras). Fields left out keep the landscape value.
//
// `scale` makes the widget's contents bigger upright, where the 1280-unit-wide reference screen
// is squeezed into the short side: every widget below this one (down to the next PortraitLayout)
// has its position, size, corner radius and text size multiplied by it, and this widget its text
// size and corner radius, as if the part of the screen were drawn larger.
//
// The layout follows the screen: it is checked every frame the object is shown and applied when
// the screen turns. Upright means a phone's shape, at least 1.5 times as tall as wide; a tablet
// held upright (3:4, 10:16) keeps the landscape layout, which its screen holds whole.
#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace glint {

class Widget;

inline constexpr float kUprightAspect = 1.5f;
// Whether a screen of `pixels` takes the upright layouts.
inline bool IsUpright(Vec2 pixels) { return pixels.y >= kUprightAspect * pixels.x; }

class PortraitLayout : public Component {
public:
    static void Bind(Binder<PortraitLayout>& b);

    Vec2 anchorMin{NAN};
    Vec2 anchorMax{NAN};
    Vec2 pivot{NAN};
    Vec2 position{NAN};
    Vec2 size{NAN};
    Vec3 localPosition{NAN};
    Vec3 localRotation{NAN};  // Euler angles in degrees
    float scale = 1.0f;

    void OnCreate() override;
    void OnFrame() override;
    void OnShownChanged(bool shown) override;

    bool portrait() const { return portrait_; }

private:
    struct Placement {
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec3 localPosition;
        Quat localRotation;
    };
    // A widget's own numbers as the scene gave them.
    struct Sized {
        Handle<Widget> widget;
        Vec2 position, size;
        float cornerRadius, fontSize;
        bool inside;  // below this object (position and size scale too)
    };
    void Capture(GameObject& o, bool inside);
    void Follow();
    void Apply(bool portrait);
    Placement Portrait() const;

    Placement landscape_{};
    std::vector<Sized> sized_;
    bool portrait_ = false;
};

}  // namespace glint
