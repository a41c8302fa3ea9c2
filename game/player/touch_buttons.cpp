/*
 * Passes touches on to the world's PlayerController, if there is one: up and down act once on
 * press and once on release, while left and right set a flag that turns the character on each
 * frame.
 */
#include "game/player/touch_buttons.h"

#include "engine/scene/field_codecs.h"
#include "game/player/player_controller.h"

namespace glint {

namespace {
PlayerController* Player(const Component& c) { return PlayerController::instance(c.world()); }
}  // namespace

void SteeringPad::OnCreate() { ClaimInstance(this); }

void UpPresser::OnPointerDown(const PointerEvent&) {
    if (PlayerController* p = Player(*this)) p->MoveForward();
}

void UpPresser::OnPointerUp(const PointerEvent&) {
    if (PlayerController* p = Player(*this)) p->StopForward();
}

void DownPresser::OnPointerDown(const PointerEvent&) {
    if (PlayerController* p = Player(*this)) p->MoveBackward();
}

void DownPresser::OnPointerUp(const PointerEvent&) {
    if (PlayerController* p = Player(*this)) p->StopForward();
}

void LeftPresser::Bind(Binder<LeftPresser>& b) { b.field("pressed", &LeftPresser::pressed); }

void LeftPresser::OnFrame() {
    if (!pressed) return;
    // RotateLeft scales its step by the frame time, so one second of holding turns 75 degrees
    // whatever the frame rate.
    if (PlayerController* p = Player(*this)) p->RotateLeft();
}

void RightPresser::Bind(Binder<RightPresser>& b) { b.field("pressed", &RightPresser::pressed); }

void RightPresser::OnFrame() {
    if (!pressed) return;
    if (PlayerController* p = Player(*this)) p->RotateRight();
}

}  // namespace glint
