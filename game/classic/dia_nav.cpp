#include "game/classic/dia_nav.h"

#include "engine/scene/game_object.h"

namespace glint {

void DiaNav::Bind(Binder<DiaNav>& b) {
    b.operation("CollectDiamond", &DiaNav::CollectDiamond);
    b.operation("StopAgent", &DiaNav::StopAgent);
}

void DiaNav::OnCreate() { ClaimInstance(instance, this); }

void DiaNav::CollectDiamond() { calls.push_back("CollectDiamond"); }

void DiaNav::DiaListRemover(GameObject* CollidedDia) {
    calls.push_back("DiaListRemover " + (CollidedDia ? CollidedDia->name() : std::string()));
}

void DiaNav::StopAgent() { calls.push_back("StopAgent"); }

}  // namespace glint
