#pragma once
// The four on-screen steering buttons, each a component on its button widget. They reach the
// character through PlayerController::instance; whether the character answers is the play
// session's to say (play_session.h). A KeyShortcut on the same widget lets the keyboard press
// them.
#include "engine/scene/component.h"
#include "engine/scene/instances.h"

namespace glint {

// The group of the four buttons: the play session takes it off the screen when play ends.
class SteeringPad : public Component {
public:
    static void Bind(Binder<SteeringPad>&) {}
    static SteeringPad* Instance(const World& world) { return FindInstance<SteeringPad>(world); }
    void OnCreate() override;
};

// Walk forward while held.
class UpPresser : public Component {
public:
    static void Bind(Binder<UpPresser>&) {}
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
};

// Walk backward while held.
class DownPresser : public Component {
public:
    static void Bind(Binder<DownPresser>&) {}
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
};

// Turn left every frame while held.
class LeftPresser : public Component {
public:
    static void Bind(Binder<LeftPresser>& b);
    void OnPointerDown(const PointerEvent&) override { pressed = true; }
    void OnPointerUp(const PointerEvent&) override { pressed = false; }
    void OnFrame() override;
    bool pressed = false;
};

// Turn right every frame while held.
class RightPresser : public Component {
public:
    static void Bind(Binder<RightPresser>& b);
    void OnPointerDown(const PointerEvent&) override { pressed = true; }
    void OnPointerUp(const PointerEvent&) override { pressed = false; }
    void OnFrame() override;
    bool pressed = false;
};

}  // namespace glint
