#pragma once
// The level and mode chooser ("Level Choose"): starts the classic levels unlocked by
// "CurrentLevel" and the arena modes unlocked by "UnlockedModes" (or a random unlocked one),
// after the dummy offer.
//
// The lists are scene data: `Locks` one overlay per level (100), `Layers` and `ModesButtons` one
// per mode list position (5), `ModesNames` the five scene-name stems (the shared "Mode Stems").
// A list shorter than that is reported when the chooser starts; the chooser then uses what it
// has and never reads past a list, whatever the stored values.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/instances.h"
#include "engine/ui/page_view.h"
#include "engine/ui/widgets.h"
#include "game/ads/inter_dummy.h"

namespace glint {

class LevelChooseManager : public Component, public DummyAdScreen {
public:
    static void Bind(Binder<LevelChooseManager>& b);
    static LevelChooseManager* instance(const World& world) {
        return FindInstance<LevelChooseManager>(world);
    }

    std::vector<Handle<GameObject>> Locks;  // entry i covers the button of level i + 1
    std::vector<Handle<GameObject>> Layers;
    std::vector<Handle<glint::Button>> ModesButtons;
    std::vector<std::string> ModesNames;
    // Optional: the pages of level buttons, opened at the page of the highest unlocked level.
    Handle<PageView> LevelPages;

    void OnCreate() override;
    void OnFirstFrame() override;

    // Buttons.
    void Button(int LevelNum);
    void BackButton();
    void RecieveModeIndex(int ModeIndex);
    void ChooseYesForDummy();
    void ChooseNoForDummy();
    // Called by the dummy interstitial when its ad has closed on this screen.
    void DummyRewardSuccess() override;

    int ChosenModeForTests() const { return ChoosenMode; }

private:
    void OpenModedLevel();
    // Reports lists too short for the levels and modes they must cover.
    void CheckLists() const;

    int ChoosenMode = 0;  // a mode list position, or 5 for a random unlocked mode
};

}  // namespace glint
