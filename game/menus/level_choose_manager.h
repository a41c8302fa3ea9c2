#pragma once
// The level and mode chooser ("Level Choose").
//
// So far a shell with what the ad placements call; the screen comes with the menus.
#include "engine/scene/component.h"

namespace glint {

class LevelChooseManager : public Component {
public:
    static void Bind(Binder<LevelChooseManager>& b);
    static inline Handle<LevelChooseManager> instance;

    void OnCreate() override;

    void DummyRewardSuccess();
};

}  // namespace glint
