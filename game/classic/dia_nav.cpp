/*
 * Keeps two separate records of the level's diamonds: a pair of counters that decides completion,
 * and a list that supplies the guide's target. CollectDiamond counts a pickup, refreshes the label
 * and, on the last one, hands over to the GameManager; DiaListRemover takes a touched diamond off
 * the list. NavtoDia starts a walk by hiding the buttons and setting AgentWorking, and
 * DiaListRemover clears that flag again. StopAgent only holds the agent and leaves the flag as it
 * is.
 */
#include "game/classic/dia_nav.h"

#include <algorithm>

#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"
#include "game/classic/canvas_script.h"
#include "game/classic/game_manager.h"
#include "game/player/player_controller.h"

namespace glint {

void DiaNav::Bind(Binder<DiaNav>& b) {
    b.field("agent", &DiaNav::agent);
    b.operation("CollectDiamond", &DiaNav::CollectDiamond);
    b.operation("NavtoDia", &DiaNav::NavtoDia);
    b.operation("StopAgent", &DiaNav::StopAgent);
    b.routine("DelayForAgent", &DiaNav::DelayForAgent);
}

void DiaNav::OnCreate() {
    ClaimInstance(this);
    ClaimInstanceAs<DiamondRules>(this);
    for (GameObject* d : world().FindAllWithTag("Diamond")) Diamonds.emplace_back(d);
    // Fixed from here on: pickups shrink the list but not this total, so completion is measured
    // against the starting number.
    TotalDiamonds = static_cast<int>(Diamonds.size());
    // The character is created before the rules (creation order), so its agent is there.
    if (!agent)
        if (PlayerController* player = PlayerController::instance(world()))
            agent = player->gameObject().GetComponent<NavAgent>();
}

void DiaNav::OnFirstFrame() {
    PlayerController* player = PlayerController::instance(world());
    if (player && player->ModeIndex != mode::kClassic) {
        world().Destroy(this);
        return;
    }
    if (CanvasScript* screen = CanvasScript::Instance(world())) {
        screen->UpdateDiamondsText(CollectedDiamonds, TotalDiamonds);
        screen->UpdateUIComponents();
    }
}

void DiaNav::CollectDiamond() {
    ++CollectedDiamonds;
    if (CanvasScript* screen = CanvasScript::Instance(world()))
        screen->UpdateDiamondsText(CollectedDiamonds, TotalDiamonds);
    // Equality holds for one call only: with 3 diamonds the third pickup completes the level, and
    // a later count would not complete it again.
    if (CollectedDiamonds == TotalDiamonds)
        if (GameManager* gm = GameManager::instance(world())) gm->LevelCompleted();
}

void DiaNav::DiaListRemover(GameObject* CollidedDia) {
    auto it = std::find_if(Diamonds.begin(), Diamonds.end(),
                           [&](const Handle<GameObject>& d) { return d.get() == CollidedDia; });
    if (it != Diamonds.end()) {
        // Taken before the erase, which invalidates the iterator. With A, B and C listed, touching
        // B stores 1 and C moves up to that position.
        DiaIndex = static_cast<int>(it - Diamonds.begin());
        Diamonds.erase(it);
    }
    // Reached even when the diamond was not in the list, so the walk ends either way.
    AgentWorking = false;
    PlayerController* player = PlayerController::instance(world());
    // During a super jump the jump shows the buttons itself when it ends.
    if (player && player->IsJumping) return;
    if (CanvasScript* screen = CanvasScript::Instance(world())) screen->MGButtonON();
}

void DiaNav::NavtoDia() {
    // The first diamond still listed (one destroyed by other means is passed over).
    auto first = std::find_if(Diamonds.begin(), Diamonds.end(),
                              [](const Handle<GameObject>& d) { return static_cast<bool>(d); });
    NavAgent* a = agent.get();
    // Nothing has changed yet at this point, so without a diamond or an agent the buttons stay up.
    if (first == Diamonds.end() || !a) return;
    PlayerController* player = PlayerController::instance(world());
    if (player) player->StopMovement();  // only the agent moves the character now
    // Lifts the hold an earlier StopAgent may have left on the agent.
    a->SetStopped(false);
    a->SetDestination((*first)->transform().position());
    if (player) player->RunningAnim();
    if (CanvasScript* screen = CanvasScript::Instance(world())) screen->MGButtonOFF();
    AgentWorking = true;
}

void DiaNav::StopAgent() {
    PlayerController* player = PlayerController::instance(world());
    if (player && player->IsJumping) {
        StartRoutine(&DiaNav::DelayForAgent);
        return;
    }
    if (NavAgent* a = agent.get()) a->SetStopped(true);
}

Routine DiaNav::DelayForAgent() {
    co_await WaitSeconds(kAgentStopDelay);
    // The handle is resolved again because the agent may have gone during the wait.
    if (NavAgent* a = agent.get()) a->SetStopped(true);
}

}  // namespace glint
