/*
 * Runs the classic level's clock by handing this component to the shared countdown on every frame.
 * StopTime is the switch: StopTimer and TimeIsUp set it, ResumeTimer and AddThreeMinuites clear
 * it.
 */
#include "game/classic/timer_controller_2m.h"

#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"
#include "game/classic/game_manager.h"

namespace glint {

void TimerController2M::Bind(Binder<TimerController2M>& b) {
    b.field("TimerText", &TimerController2M::TimerText);
    b.field("MinutesLeft", &TimerController2M::MinutesLeft);
    b.field("StopTime", &TimerController2M::StopTime);
    b.operation("TimeIsUp", &TimerController2M::TimeIsUp);
    b.operation("DisplayTime", &TimerController2M::DisplayTime);
    b.operation("StopTimer", &TimerController2M::StopTimer);
    b.operation("ResumeTimer", &TimerController2M::ResumeTimer);
    b.operation("AddThreeMinuites", &TimerController2M::AddThreeMinuites);
}

void TimerController2M::OnCreate() {
    ClaimInstance(this);
    ClaimInstanceAs<PlayClock>(this);
}

void TimerController2M::OnFrame() { StepCountdown(*this, world().deltaTime()); }

void TimerController2M::TimeIsUp() {
    // Set before the GameManager is called, so the clock already stands still while the ending is
    // handled.
    StopTime = true;
    if (GameManager* gm = GameManager::instance(world())) gm->TimeUp();
}

void TimerController2M::DisplayTime() {
    if (TextLabel* text = TimerText.get()) text->SetText(ClockText(MinutesLeft, SecondsLeft));
}

void TimerController2M::AddThreeMinuites() {
    // Overwrites the minutes left: from 0 minutes and 0 seconds the clock restarts at three
    // minutes.
    MinutesLeft = kExtraMinutes;
    StopTime = false;
}

}  // namespace glint
