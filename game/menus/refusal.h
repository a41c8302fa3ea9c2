#pragma once
// How the menus turn a tap down without a message: a short shake of a widget with a soft
// "refuse" sound (RefusalShake), for a purchase the coins do not cover (PriceTag, on each of the
// shop's purchase buttons) and for a level that is still locked (the chooser's lock overlays).
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/time/routine.h"

namespace glint {

class RefusalShake : public Component {
public:
    static void Bind(Binder<RefusalShake>& b);

    float distance = 10.0f;  // how far the widget swings either way, in its own units
    float seconds = 0.3f;    // how long it shakes

    // Shakes the object's widget from side to side, easing off, and plays the object's sound
    // source (the "refuse" clip) if it has one; a second refusal starts the shake again.
    void Refuse();
    bool shaking() const { return shaking_; }

private:
    Routine Shake();
    void Offset(float x);
    RoutineHandle run_;
    float applied_ = 0.0f;  // the offset the widget has now
    float rest_ = 0.0f;     // where it rests
    bool shaking_ = false;
};

// A purchase button's price. Its face turns `shortColor` while the coins owned do not cover
// `Price` (the shop refreshes every tag after each change of coins), and `Tap`, bound before the
// purchase, refuses such a tap with the button's RefusalShake. The purchase itself refuses it
// too, silently.
class PriceTag : public Component {
public:
    static void Bind(Binder<PriceTag>& b);

    int Price = 0;
    Vec4 shortColor{0.353f, 0.4f, 0.533f, 1.0f};  // #5a6688

    void OnCreate() override;
    void OnFirstFrame() override { Refresh(); }
    void Refresh();
    void Tap();
    bool affordable() const;

private:
    Vec4 ownColor_{1.0f};
};

}  // namespace glint
