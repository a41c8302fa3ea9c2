/*
 * A refused tap plays a sound and runs a routine that moves the widget sideways around its resting
 * place. PriceTag decides from the stored coins whether to refuse, and colours its widget by the
 * same test.
 */
#include "game/menus/refusal.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/common/progress_record.h"

namespace glint {

void RefusalShake::Bind(Binder<RefusalShake>& b) {
    b.field("distance", &RefusalShake::distance);
    b.field("seconds", &RefusalShake::seconds);
    b.routine("Shake", &RefusalShake::Shake);
}

void RefusalShake::Refuse() {
    if (AudioSource* sound = gameObject().GetComponent<AudioSource>()) sound->Play();
    if (shaking_) StopRoutine(run_);
    // Done after the old routine stops and before the new one starts, so a shake cut short leaves
    // no displacement behind.
    Offset(0.0f);
    shaking_ = true;
    run_ = StartRoutine(&RefusalShake::Shake);
}

// The widget stands `x` from where it rests; at 0 it is back exactly where it was.
void RefusalShake::Offset(float x) {
    Widget* w = gameObject().GetComponent<Widget>();
    if (!w) return;
    // The rest position is taken only while the widget is not displaced; taken mid-swing, it would
    // drift with each refusal.
    if (applied_ == 0.0f) rest_ = w->position.x;
    w->position.x = x == 0.0f ? rest_ : rest_ + x;
    applied_ = x;
}

// Three swings, each smaller than the last, a frame at a time.
Routine RefusalShake::Shake() {
    constexpr float kStep = 1.0f / 60.0f;
    constexpr float kPi = 3.14159265f;
    // At least one step long, so a `seconds` of zero cannot cause a division by zero.
    const float length = std::max(seconds, kStep);
    for (float t = 0.0f; t < length; t += kStep) {
        // With the defaults, the second step (t = 1/60) gives 10 * 0.866 * 0.944, about 8.2 units.
        Offset(distance * std::sin(2.0f * kPi * 3.0f * t / length) * (1.0f - t / length));
        co_await WaitSeconds(kStep);
    }
    Offset(0.0f);
    shaking_ = false;
}

void PriceTag::Bind(Binder<PriceTag>& b) {
    b.field("Price", &PriceTag::Price);
    b.field("shortColor", &PriceTag::shortColor);
    b.operation("Tap", &PriceTag::Tap);
}

// Saved before the first Refresh can replace it with shortColor.
void PriceTag::OnCreate() {
    if (const Widget* w = gameObject().GetComponent<Widget>()) ownColor_ = w->color;
}

bool PriceTag::affordable() const { return world().store().GetInt(keys::kCoins) >= Price; }

void PriceTag::Refresh() {
    if (Widget* w = gameObject().GetComponent<Widget>())
        w->color = affordable() ? ownColor_ : shortColor;
}

void PriceTag::Tap() {
    if (affordable()) return;
    if (RefusalShake* shake = gameObject().GetComponent<RefusalShake>()) shake->Refuse();
}

}  // namespace glint
