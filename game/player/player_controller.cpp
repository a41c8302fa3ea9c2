#include "game/player/player_controller.h"

#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/common/progress_record.h"
#include "game/player/camera_controller.h"
#include "game/player/level_rules.h"
#include "game/player/play_screen.h"
#include "game/player/play_session.h"

namespace glint {

namespace {

constexpr float kBoostMultiplier = 2.0f;
constexpr float kBoostSeconds = 5.0f;
constexpr float kJumpHeight = 12.0f;
constexpr float kJumpRadius = 75.0f;   // the agent's radius during the fall
constexpr float kLandedRadius = 0.2f;  // and after the landing

}  // namespace

void PlayerController::Bind(Binder<PlayerController>& b) {
    b.field("rotatevector", &PlayerController::rotatevector);
    b.field("CoinParticles", &PlayerController::CoinParticles);
    b.field("DiamondParticles", &PlayerController::DiamondParticles);
    b.operation("MoveForward", &PlayerController::MoveForward);
    b.operation("MoveBackward", &PlayerController::MoveBackward);
    b.operation("StopForward", &PlayerController::StopForward);
    b.operation("StopMovement", &PlayerController::StopMovement);
    b.operation("RotateLeft", &PlayerController::RotateLeft);
    b.operation("RotateRight", &PlayerController::RotateRight);
    b.operation("RunningAnim", &PlayerController::RunningAnim);
    b.operation("IdleAnim", &PlayerController::IdleAnim);
    b.operation("PlayWinningAnim", &PlayerController::PlayWinningAnim);
    b.operation("PlayLosingAnim", &PlayerController::PlayLosingAnim);
    b.operation("ContinuePlaying", &PlayerController::ContinuePlaying);
    b.operation("IncreaseSpeedPowerUp", &PlayerController::IncreaseSpeedPowerUp);
    b.operation("SuperJumpPowerUp", &PlayerController::SuperJumpPowerUp);
    b.routine("IncreaseSpeedEffect", &PlayerController::IncreaseSpeedEffect);
    b.routine("SuperJumpEffect", &PlayerController::SuperJumpEffect);
}

void PlayerController::OnCreate() { ClaimInstance(this); }

void PlayerController::OnFirstFrame() {
    AudioSource = gameObject().GetComponent<::glint::AudioSource>();
    controller = &transform();
    Anim = gameObject().GetComponent<Animator>();
}

// The movement step: along the current heading, scaled by the frame time (0 while paused).
void PlayerController::OnFrame() {
    if (!controller) return;
    const Vec3 step = controller->forward() * world().deltaTime() * walkingspeed * SpeedMultiplyer;
    controller->SetPosition(controller->position() + step);
}

// The steering operations do nothing once the play session has ended the play (the offer, the
// end panels, a scene on its way): a button still held or let go then neither walks the
// character nor changes its end pose.
void PlayerController::MoveForward() {
    if (!SteeringAllowed(world())) return;
    RunningAnim();
    walkingspeed = kWalkSpeed;
}

void PlayerController::MoveBackward() {
    if (!SteeringAllowed(world())) return;
    RunningAnim();
    walkingspeed = -kWalkSpeed;
}

void PlayerController::StopForward() {
    if (!SteeringAllowed(world())) return;
    IdleAnim();
    walkingspeed = 0.0f;
}

void PlayerController::StopMovement() { walkingspeed = 0.0f; }

void PlayerController::RotateLeft() {
    if (SteeringAllowed(world())) Turn(-kTurnSpeed * world().deltaTime());
}

void PlayerController::RotateRight() {
    if (SteeringAllowed(world())) Turn(kTurnSpeed * world().deltaTime());
}

// The heading is set from the accumulated angle, not added to the current rotation, so a heading
// changed by something else (the guide's agent) gives way to it at the next turn.
void PlayerController::Turn(float degrees) {
    rotatevector.y += degrees;
    transform().SetLocalRotation(EulerToQuat(rotatevector));
}

// The win and loss poses stay until play goes on (ContinuePlaying): a landing super jump or a
// pickup after the end does not stand the character back up.
void PlayerController::RunningAnim() {
    if (!IsJumping && !endPose_ && Anim) Anim->Play("Running");
}

void PlayerController::IdleAnim() {
    if (!IsJumping && !endPose_ && Anim) Anim->Play("Idle");
}

void PlayerController::PlayWinningAnim() {
    if (CameraController* cam = CameraController::Instance(world())) cam->StopCameraFollow();
    HalfTurn(180.0f);
    endPose_ = true;
    if (Anim) Anim->Play("Winning");
}

void PlayerController::PlayLosingAnim() {
    if (CameraController* cam = CameraController::Instance(world())) cam->StopCameraFollow();
    HalfTurn(180.0f);
    endPose_ = true;
    if (Anim) Anim->Play("Losing");
}

// Turns back to the heading before the win or loss; the caller resumes the camera.
void PlayerController::ContinuePlaying() {
    HalfTurn(-180.0f);
    endPose_ = false;
    IdleAnim();
}

void PlayerController::HalfTurn(float degrees) {
    TweenSystem::Of(world()).RotateBy(gameObject(), {0.0f, degrees, 0.0f}, kHalfTurnSeconds);
}

void PlayerController::IncreaseSpeedPowerUp() {
    StartRoutine(&PlayerController::IncreaseSpeedEffect);
}

void PlayerController::SuperJumpPowerUp() { StartRoutine(&PlayerController::SuperJumpEffect); }

// ---- Pickups -----------------------------------------------------------------------------

void PlayerController::OnTriggerEnter(GameObject& other) {
    if (other.destroyPending()) return;  // already taken by someone else this frame
    if (other.tag() == "Diamond")
        PickUpDiamond(other);
    else if (other.tag() == "Coin")
        PickUpCoin(other);
}

void PlayerController::PickUpDiamond(GameObject& diamond) {
    // A character that is not driven by the buttons (walked there by the guide) comes to rest.
    if (walkingspeed == 0.0f) IdleAnim();
    const Vec3 where = diamond.transform().position();
    if (ModeIndex >= mode::kCollectDiamonds && ModeIndex <= mode::kJumpy) {
        if (PlayScreen* screen = ScreenForMode(world(), ModeIndex))
            screen->AddScore(ReadSkinNum(world().store()));
        PlayPickupSound();
        world().Destroy(&diamond);
        ShowEffect(DiamondParticles, where);
        return;
    }
    // Classic level. The destroy is deferred to the end of the frame step, so the guide's list
    // still finds the diamond.
    PlayPickupSound();
    if (DiamondRules* nav = FindInstance<DiamondRules>(world())) nav->CollectDiamond();
    world().Destroy(&diamond);
    if (DiamondRules* nav = FindInstance<DiamondRules>(world())) {
        nav->DiaListRemover(&diamond);
        nav->StopAgent();
    }
    ShowEffect(DiamondParticles, where);
}

void PlayerController::PickUpCoin(GameObject& coin) {
    const Vec3 where = coin.transform().position();
    world().Destroy(&coin);
    if (CoinCounter* screen = FindInstance<CoinCounter>(world())) screen->CollectCoin();
    ShowEffect(CoinParticles, where);
}

void PlayerController::ShowEffect(const TemplateRef& effect, Vec3 where) {
    if (!effect) return;
    if (GameObject* fx = world().Instantiate(effect, where)) world().Destroy(fx, kEffectSeconds);
}

void PlayerController::PlayPickupSound() {
    if (AudioSource) AudioSource->Play();
}

// ---- Power-up effects --------------------------------------------------------------------

void PlayerController::ShowPowerUpButtons(bool shown) {
    if (PlayScreen* screen = ScreenForMode(world(), ModeIndex)) screen->PowerUpButtons(shown);
}

NavAgent* PlayerController::Agent() const { return gameObject().GetComponent<NavAgent>(); }

Routine PlayerController::IncreaseSpeedEffect() {
    SpeedMultiplyer = kBoostMultiplier;
    ShowPowerUpButtons(false);
    co_await WaitSeconds(kBoostSeconds);
    SpeedMultiplyer = 1.0f;
    // While the guide walks the character its buttons stay hidden; the guide shows them when
    // its walk ends.
    const DiamondRules* guide = FindInstance<DiamondRules>(world());
    if (!guide || !guide->GuideWalking()) ShowPowerUpButtons(true);
}

// A rise and a fall over 5.5 seconds with the clock halted. The character can still walk and
// turn in the air; the tweens add their offsets to that movement.
Routine PlayerController::SuperJumpEffect() {
    // The one-diamond mode has no jump button: its buttons and clock are left alone.
    auto jumpScreen = [this]() -> PlayScreen* {
        PlayScreen* screen = ScreenForMode(world(), ModeIndex);
        return screen && screen->OffersSuperJump() ? screen : nullptr;
    };
    if (NavAgent* agent = Agent()) agent->SetEnabled(false);
    if (Anim) Anim->Play("Jumping");
    if (PlayScreen* screen = jumpScreen()) {
        screen->PowerUpButtons(false);
        screen->HaltClock(true);
    }
    IsJumping = true;
    co_await WaitSeconds(0.5f);
    TweenSystem::Of(world()).MoveBy(gameObject(), {0.0f, kJumpHeight, 0.0f}, 4.0f);
    co_await WaitSeconds(2.0f);
    if (NavAgent* agent = Agent()) agent->SetRadius(kJumpRadius);
    // Cuts the rise short where it stands (about 11.6 up) and falls 12 from there.
    TweenSystem::Of(world()).MoveBy(gameObject(), {0.0f, -kJumpHeight, 0.0f}, 3.0f, Ease::Linear);
    co_await WaitSeconds(3.0f);
    IsJumping = false;
    IdleAnim();
    StopMovement();
    // Enabling the agent settles the character back onto the walkable surface.
    if (NavAgent* agent = Agent()) {
        agent->SetEnabled(true);
        agent->SetRadius(kLandedRadius);
    }
    if (PlayScreen* screen = jumpScreen()) {
        screen->PowerUpButtons(true);
        screen->HaltClock(false);
    }
}

}  // namespace glint
