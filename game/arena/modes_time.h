#pragma once
// The arena match timer. So far only the halt and release that the super jump uses; the clock,
// its rewards and time-up come with the arena match timer.
#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"

namespace glint {

class ModesTime : public Component {
public:
    static void Bind(Binder<ModesTime>& b) {
        b.field("StopTime", &ModesTime::StopTime);
        b.operation("StopTimer", &ModesTime::StopTimer);
        b.operation("ResumeTimer", &ModesTime::ResumeTimer);
    }
    static inline Handle<ModesTime> instance;

    void OnCreate() override { ClaimInstance(instance, this); }
    void StopTimer() { StopTime = true; }
    void ResumeTimer() { StopTime = false; }

    bool StopTime = false;  // while true the clock and the reward counters stand still
};

}  // namespace glint
