#pragma once
// The play session: one per play scene (a classic level or an arena match), the single owner of
// where the play stands. The scene's screen makes it at its creation; the player, the touch
// buttons, the screens, the ad placements and the bot find it through the world
// (PlaySession::Instance) and ask it or tell it through the methods below.
//
// Phases:
//   Playing    the player steers; the clock runs
//   Paused     time scale 0, the pause panel
//   Offer      the clock ran out and the add-time offer counts down
//   AdShowing  the player took the offer and its ad is up
//   Completed  the play is over with its completion panel (won, or the match is done)
//   TimeUp     the classic level is lost, its time-up panel shown
//   Leaving    a scene load has been asked for (retry, home, next)
//
// What the player may do follows from the phase in this one place: steering only while
// Playing or Paused. Entering any other phase stops the character, takes the steering buttons
// off the screen and keeps whatever pose the end gave the character.
#include "engine/scene/component.h"
#include "engine/scene/instances.h"

namespace glint {

class PlayScreen;
struct ModeRow;

// The clock of a play (the classic level timer, the arena match clock), as the session hands
// it out: the timers claim this interface as their scene's single instance.
class PlayClock {
public:
    virtual ~PlayClock() = default;
    virtual void StopTimer() = 0;
    virtual void ResumeTimer() = 0;
};

enum class PlayPhase { Playing, Paused, Offer, AdShowing, Completed, TimeUp, Leaving };

class PlaySession : public Component {
public:
    static void Bind(Binder<PlaySession>& b);
    static PlaySession* Instance(const World& world) { return FindInstance<PlaySession>(world); }

    void OnCreate() override;

    // Made by the scene's screen at its creation, for the kind of play `modeIndex`.
    void Begin(PlayScreen& screen, int modeIndex);
    // The scene's screen, its kind of play, and the arena mode's row of data (nullptr in a
    // classic level).
    PlayScreen* screen() const { return screen_; }
    int modeIndex() const { return modeIndex_; }
    const ModeRow* modeRow() const;
    // The play's clock, if the scene has one.
    PlayClock* clock() const;

    PlayPhase phase() const { return phase_; }
    void Enter(PlayPhase next);
    bool Is(PlayPhase p) const { return phase_ == p; }
    // The character answers the steering buttons.
    bool Steerable() const { return phase_ == PlayPhase::Playing || phase_ == PlayPhase::Paused; }
    // Won, lost or on the way out: nothing of the play runs again in this scene.
    bool Over() const {
        return phase_ == PlayPhase::Completed || phase_ == PlayPhase::TimeUp ||
               phase_ == PlayPhase::Leaving;
    }
    // Between the end of the clock and the end of play: the offer and its ad.
    bool AwaitingExtraTime() const {
        return phase_ == PlayPhase::Offer || phase_ == PlayPhase::AdShowing;
    }

private:
    void SetSteering(bool on);
    PlayPhase phase_ = PlayPhase::Playing;
    PlayScreen* screen_ = nullptr;  // the screen on this session's own object
    int modeIndex_ = 0;
};

// Whether the play of this world lets the character be steered now (true where there is no
// play session, as in a test scene of the character alone).
bool SteeringAllowed(const World& world);

}  // namespace glint
