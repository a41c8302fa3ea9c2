/*
 * Turns a phase change into what the player can do: when Steerable flips, the character is stopped
 * and the steering pad hidden, or the pad is shown again.
 */
#include "game/player/play_session.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/common/modes.h"
#include "game/player/player_controller.h"
#include "game/player/touch_buttons.h"

namespace glint {

void PlaySession::Bind(Binder<PlaySession>&) {}

void PlaySession::OnCreate() { ClaimInstance(this); }

void PlaySession::Begin(PlayScreen& screen, int modeIndex) {
    screen_ = &screen;
    modeIndex_ = modeIndex;
}

const ModeRow* PlaySession::modeRow() const {
    return modeIndex_ == mode::kClassic ? nullptr : &ModeRowOf(modeIndex_);
}

PlayClock* PlaySession::clock() const { return FindInstance<PlayClock>(world()); }

void PlaySession::Enter(PlayPhase next) {
    const bool wasSteerable = Steerable();
    phase_ = next;
    if (wasSteerable != Steerable()) SetSteering(Steerable());
}

void PlaySession::SetSteering(bool on) {
    // phase_ has already changed here, so StopForward would be refused by SteeringAllowed and
    // would also switch to the idle animation; StopMovement has no such check and only zeroes the
    // walking speed.
    if (!on)
        if (PlayerController* player = PlayerController::instance(world())) player->StopMovement();
    if (SteeringPad* pad = SteeringPad::Instance(world())) pad->gameObject().SetActive(on);
}

bool SteeringAllowed(const World& world) {
    const PlaySession* session = PlaySession::Instance(world);
    return !session || session->Steerable();
}

}  // namespace glint
