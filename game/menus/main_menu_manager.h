#pragma once
// The main menu ("Main Menu"), the first screen at launch: it initialises the stored record on
// the first run, applies the sound switch, shows the experience level and its progress bar,
// turns the level into unlocked skins and arena modes, and leads to the other menus.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/instances.h"
#include "engine/ui/widgets.h"

namespace glint {

class MainMenuManager : public Component {
public:
    static void Bind(Binder<MainMenuManager>& b);
    static MainMenuManager* instance(const World& world) {
        return FindInstance<MainMenuManager>(world);
    }

    Handle<GameObject> MuteBTN;            // the sound button: its picture shows the switch
    std::vector<std::string> MuteVisuals;  // [sound off, sound on], indexed by "Mute"
    Handle<TextLabel> EXPLevelText;
    Handle<TextLabel> ProgressText;
    Handle<Image> ProgressBar;  // fill fraction: points towards the next level

    void OnCreate() override;
    void OnFirstFrame() override;

    // Buttons.
    void StartBTN();
    void ShopBTN();
    void SkinsBTN();
    void MuteButton();

    // The first-frame steps, in their order after the first-run defaults.
    void UpdateMuteBtnVisual();
    void UpdateEXPContainer();
    void UnlockSkinsNModes();
};

// Makes the menu's characters dance: every listed character plays "Winning".
class DanceMainMenuScript : public Component {
public:
    static void Bind(Binder<DanceMainMenuScript>& b);
    void OnFirstFrame() override;

    std::vector<Handle<GameObject>> Characters;
};

// What the unlock rule writes for an experience level: nothing at level 1 (or below), else the
// unlocked skins and modes of the highest threshold reached.
struct Unlocks {
    int skins;
    int modes;
    bool operator==(const Unlocks&) const = default;
};
std::optional<Unlocks> UnlocksForLevel(int expLevel);

}  // namespace glint
