#pragma once
// The classic level timer. So far only the halt and release that the super jump uses; the
// countdown and its display come with the classic level rules.
#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"

namespace glint {

class TimerController2M : public Component {
public:
    static void Bind(Binder<TimerController2M>& b) {
        b.field("StopTime", &TimerController2M::StopTime);
        b.operation("StopTimer", &TimerController2M::StopTimer);
        b.operation("ResumeTimer", &TimerController2M::ResumeTimer);
    }
    static inline Handle<TimerController2M> instance;

    void OnCreate() override { ClaimInstance(instance, this); }
    void StopTimer() { StopTime = true; }
    void ResumeTimer() { StopTime = false; }

    bool StopTime = false;  // while true the timer stands still
};

}  // namespace glint
