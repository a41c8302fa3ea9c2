#pragma once
// The classic level's diamond rules and MG auto-guide.
//
// So far only what the player character calls exists: the counting, the list and the guide
// come with the classic level rules. Until then each operation notes its call in `calls`.
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace glint {

class DiaNav : public Component {
public:
    static void Bind(Binder<DiaNav>& b);
    static inline Handle<DiaNav> instance;

    void OnCreate() override;

    // To do with the classic level rules: count the pickup, maybe complete the level.
    void CollectDiamond();
    // To do: remove the diamond from the guide's list and end the MG walk.
    void DiaListRemover(GameObject* CollidedDia);
    // To do: hold the guide's agent, at once or after a delay.
    void StopAgent();

    bool AgentWorking = false;  // true while the MG auto-guide walks the character

    std::vector<std::string> calls;
};

}  // namespace glint
