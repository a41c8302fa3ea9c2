#include "game/arena/moving_diamonds.h"

#include "engine/scene/world.h"
#include "engine/tween/tween.h"

namespace glint {

namespace {
constexpr const char* kDiamondLocation = "DiamondLocation";
constexpr const char* kDiamondsRemover = "DiamondsRemover";

}  // namespace

// ---- CatchDiamond --------------------------------------------------------------------------

void CatchDiamond::Bind(Binder<CatchDiamond>& b) {
    b.operation("ChangeDistination", &CatchDiamond::ChangeDistination);
    b.operation("StopDiamond", &CatchDiamond::StopDiamond);
    b.operation("ResumeDiamond", &CatchDiamond::ResumeDiamond);
    b.triggerTags({kDiamondLocation});
}

void CatchDiamond::OnCreate() {
    agent = gameObject().GetComponent<NavAgent>();
    RefreshDestinationList();
}

void CatchDiamond::OnFirstFrame() { ChangeDistination(); }

void CatchDiamond::RefreshDestinationList() { RefillDeck(world(), Destinations, kDiamondLocation); }

void CatchDiamond::ChangeDistination() { HeadFor(nullptr); }

// A location touched sends the diamond on, never back to the one it stands in.
void CatchDiamond::OnTriggerEnter(GameObject& other) {
    if (other.tag() == kDiamondLocation) HeadFor(&other);
}

void CatchDiamond::HeadFor(GameObject* touched) {
    GameObject* next = DrawNextFrom(world(), Destinations, kDiamondLocation, touched);
    NavAgent* a = agent.get();
    if (next && a) a->SetDestination(next->transform().position());
}

void CatchDiamond::StopDiamond() {
    if (NavAgent* a = agent.get()) a->SetStopped(true);
}

void CatchDiamond::ResumeDiamond() {
    if (NavAgent* a = agent.get()) a->SetStopped(false);
    ChangeDistination();
}

// ---- JumpyDiamond --------------------------------------------------------------------------

void JumpyDiamond::Bind(Binder<JumpyDiamond>& b) {
    b.field("FallLimit", &JumpyDiamond::FallLimit);
    b.operation("StartJumpBehavior", &JumpyDiamond::StartJumpBehavior);
    b.operation("StopJumping", &JumpyDiamond::StopJumping);
    b.operation("ResumeJumping", &JumpyDiamond::ResumeJumping);
    b.routine("JumpyBehavior", &JumpyDiamond::JumpyBehavior);
    b.triggerTags({kDiamondsRemover});
}

void JumpyDiamond::OnFirstFrame() { StartJumpBehavior(); }

void JumpyDiamond::StartJumpBehavior() {
    if (!StopJumpingBehavior) StartRoutine(&JumpyDiamond::JumpyBehavior);
}

void JumpyDiamond::StopJumping() { StopJumpingBehavior = true; }

void JumpyDiamond::ResumeJumping() {
    StopJumpingBehavior = false;
    StartJumpBehavior();
}

void JumpyDiamond::OnTriggerEnter(GameObject& other) {
    if (other.tag() == kDiamondsRemover) world().Destroy(&gameObject());
}

// Nothing in the cycle bounds where a diamond goes: one that hopped off the arena past the
// removers, or was stopped and resumed until it sank, must not fall on for ever.
void JumpyDiamond::OnFrame() {
    if (transform().position().y < FallLimit) world().Destroy(&gameObject());
}

// One cycle after another while jumping is not stopped: each cycle's end starting the next is
// the same as the cycle starting it anew.
Routine JumpyDiamond::JumpyBehavior() {
    do {
        Random& random = world().random();
        const int riseX = random.Range(-kReach, kReach);
        const int RandX2 = random.Range(-kReach, kReach);
        const int riseZ = random.Range(-kReach, kReach);
        const int RandZ2 = random.Range(-kReach, kReach);
        TweenSystem& tweens = TweenSystem::Of(world());
        tweens.MoveBy(gameObject(),
                      Vec3(static_cast<float>(riseX), kRise, static_cast<float>(riseZ)),
                      kRiseSeconds, Ease::OutExpo);
        co_await WaitSeconds(kFallAfter);
        tweens.MoveBy(gameObject(),
                      Vec3(static_cast<float>(RandX2), -kRise, static_cast<float>(RandZ2)),
                      kFallSeconds, Ease::Linear);
        co_await WaitSeconds(kNextAfter);
    } while (!StopJumpingBehavior);
}

}  // namespace glint
