#pragma once
// The two endings of a classic level: completion (the progress is stored, the character wins)
// and time-up (the character loses and the screen makes its add-time offer).
#include "engine/scene/component.h"
#include "engine/scene/instances.h"

namespace glint {

class GameManager : public Component {
public:
    static void Bind(Binder<GameManager>& b);
    static GameManager* instance(const World& world) { return FindInstance<GameManager>(world); }

    void OnCreate() override;
    // Reads the level number from the scene's name ("Level 12" is 12).
    void OnFirstFrame() override;

    // The last diamond was counted: the screen shows the completion panel, the character and
    // the timer stop, "CurrentLevel" rises to the next level (only upward, never past the
    // last level), and the character turns to play its win.
    void LevelCompleted();
    // The timer reached zero: the screen starts its time-up flow, the guide's agent and the
    // character stop, and the character turns to play its loss.
    void TimeUp();

    int LevelNum = 0;
};

}  // namespace glint
