#pragma once
// The character the player steers, in classic levels and arena modes alike: its walking speed
// and heading, the movement every frame, its animation states, the pickups of diamonds and coins,
// and the speed boost and super jump.
//
// It reads no touches itself: the touch buttons (touch_buttons.h) call its operations.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/component.h"
#include "engine/scene/instances.h"
#include "engine/scene/template.h"
#include "game/common/mode_index.h"

namespace glint {

class PlayerController : public Component {
public:
    static void Bind(Binder<PlayerController>& b);
    static PlayerController* instance(const World& world) {
        return FindInstance<PlayerController>(world);
    }

    static constexpr float kWalkSpeed = 4.0f;   // scene units per second
    static constexpr float kTurnSpeed = 75.0f;  // degrees per second
    static constexpr float kHalfTurnSeconds = 1.0f;
    static constexpr float kEffectSeconds = 1.5f;  // how long a pickup effect stays

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(GameObject& other) override;

    void MoveForward();
    void MoveBackward();
    void StopForward();
    void StopMovement();  // stands still; the animation stays as it is
    void RotateLeft();
    void RotateRight();
    void RunningAnim();
    void IdleAnim();
    void PlayWinningAnim();
    void PlayLosingAnim();
    void ContinuePlaying();
    void IncreaseSpeedPowerUp();
    void SuperJumpPowerUp();

    // The speed boost and the super jump, started by name.
    Routine IncreaseSpeedEffect();
    Routine SuperJumpEffect();

    float walkingSpeed() const { return walkingspeed; }
    float speedMultiplier() const { return SpeedMultiplyer; }

    // Fetched on the first frame from the character's own object.
    Transform* controller = nullptr;  // only its placement is used
    Handle<Animator> Anim;
    Vec3 rotatevector{0.0f};  // accumulated heading in Euler degrees; only y changes
    bool IsJumping = false;   // true while the super jump runs
    Handle<::glint::AudioSource> AudioSource;  // the pickup sound
    TemplateRef CoinParticles;
    TemplateRef DiamondParticles;
    int ModeIndex = mode::kClassic;  // written by the scene's screen at its creation

private:
    float walkingspeed = 0.0f;     // along the heading: 4 forward, -4 backward, 0 standing
    float SpeedMultiplyer = 1.0f;  // 2 during a speed boost
    bool endPose_ = false;         // the win or loss pose is up: no other animation replaces it

    void Turn(float degrees);
    void HalfTurn(float degrees);
    void PickUpDiamond(GameObject& diamond);
    void PickUpCoin(GameObject& coin);
    void ShowEffect(const TemplateRef& effect, Vec3 where);
    void PlayPickupSound();
    // The power-up buttons of the screen that ModeIndex names.
    void ShowPowerUpButtons(bool shown);
    NavAgent* Agent() const;
};

}  // namespace glint
