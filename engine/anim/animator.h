#pragma once
// The animation player: plays a state by name; the renderer poses models by the current state
// and the game time spent in it.
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace glint {

class Animator : public Component {
public:
    static void Bind(Binder<Animator>& b);
    void OnCreate() override;
    // Switches to the state at once (restarting it when it is already playing).
    void Play(const std::string& state);
    const std::string& state() const { return state_; }
    // Seconds of game time since the state began.
    float StateTime() const;

    std::vector<std::string> states;  // the states this model has; empty: any name
    std::string defaultState = "Idle";

private:
    std::string state_;
    double startedAt_ = 0.0;
};

}  // namespace glint
