#pragma once
// The classic level timer: counts down MinutesLeft minutes and the 60 seconds of the current
// minute, shows them in TimerText and tells the GameManager when the time is up. The countdown
// itself is the one the arena's match timer uses too (game/player/countdown.h).
#include "engine/scene/component.h"
#include "engine/scene/instances.h"
#include "engine/ui/widgets.h"
#include "game/player/countdown.h"
#include "game/player/play_session.h"

namespace glint {

class TimerController2M : public Component, public PlayClock {
public:
    static void Bind(Binder<TimerController2M>& b);
    static TimerController2M* instance(const World& world) {
        return FindInstance<TimerController2M>(world);
    }

    // A level lasts MinutesLeft minutes plus this first minute: a two-minute level sets
    // MinutesLeft to 1.
    static constexpr float kStartSeconds = kSecondsPerMinute;
    // Minutes the add-time ad grants (set, not added).
    static constexpr int kExtraMinutes = 3;

    void OnCreate() override;
    // The countdown step, every frame (nothing while halted).
    void OnFrame() override;

    // Halts the timer, then hands the time-up to the GameManager.
    void TimeIsUp();
    void DisplayTime();
    void StopTimer() override { StopTime = true; }
    void ResumeTimer() override { StopTime = false; }
    // After the add-time ad: three minutes (plus the seconds of the minute now ending, 0) and
    // the timer runs again.
    void AddThreeMinuites();

    Handle<TextLabel> TimerText;
    int MinutesLeft = 0;
    float SecondsLeft = kStartSeconds;  // seconds left in the current minute
    bool StopTime = false;              // while true the timer stands still
};

}  // namespace glint
