/*
 * The first frame brings the stored record into a usable state and then shows it: defaults,
 * volume, sound picture, experience display, and last the unlock counts derived from the
 * experience level. The settings store is the only state shared between these steps; each method
 * reads it afresh, so a value must be written before the method that shows it runs. Later taps
 * either switch the sound or load another scene. A separate component starts the characters'
 * animation and uses none of this.
 */
#include "game/menus/main_menu_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "game/common/progress_record.h"

namespace glint {

namespace {
constexpr const char* kChooserScene = "Level Choose";
constexpr const char* kShopScene = "Shop";
constexpr const char* kSkinsScene = "Skins";
}  // namespace

// Returns no value below the first threshold, which tells the caller to leave the stored counts
// alone. Level 7 passes the steps at 2 and 5 but not 10, so it yields 3 skins and 3 modes.
std::optional<Unlocks> UnlocksForLevel(int expLevel) {
    // The thresholds, stepped through in ascending order: the last one reached wins.
    struct Step {
        int level;
        Unlocks unlocks;
    };
    // Must stay sorted by level, because the loop does not stop at a match and a later step
    // replaces an earlier one. The last step reaches kSkinCount and kListedModeCount; going from
    // 10 to 15 adds a mode only.
    static constexpr Step kSteps[] = {{2, {2, 2}}, {5, {3, 3}}, {10, {4, 4}}, {15, {4, 5}}};
    std::optional<Unlocks> out;
    for (const Step& s : kSteps)
        if (expLevel >= s.level) out = s.unlocks;
    return out;
}

void MainMenuManager::Bind(Binder<MainMenuManager>& b) {
    b.field("MuteBTN", &MainMenuManager::MuteBTN);
    b.field("MuteVisuals", &MainMenuManager::MuteVisuals);
    b.field("EXPLevelText", &MainMenuManager::EXPLevelText);
    b.field("ProgressText", &MainMenuManager::ProgressText);
    b.field("ProgressBar", &MainMenuManager::ProgressBar);
    b.operation("StartBTN", &MainMenuManager::StartBTN);
    b.operation("ShopBTN", &MainMenuManager::ShopBTN);
    b.operation("SkinsBTN", &MainMenuManager::SkinsBTN);
    b.operation("MuteButton", &MainMenuManager::MuteButton);
}

void MainMenuManager::OnCreate() { ClaimInstance(this); }

void MainMenuManager::OnFirstFrame() {
    SettingsStore& store = world().store();
    // Has to come first: on a fresh record the sound switch would otherwise read as off and the
    // experience label would show an unset level instead of 1.
    WriteFirstRunDefaults(store);
    // ReadMute yields just 0 or 1, so the volume is either silent or full.
    SetMasterVolume(world(), static_cast<float>(ReadMute(store)));
    UpdateMuteBtnVisual();
    UpdateEXPContainer();
    UnlockSkinsNModes();
}

void MainMenuManager::StartBTN() { world().LoadScene(kChooserScene); }
void MainMenuManager::ShopBTN() { world().LoadScene(kShopScene); }
void MainMenuManager::SkinsBTN() { world().LoadScene(kSkinsScene); }

// The picture is updated after ToggleMute because UpdateMuteBtnVisual takes the switch from the
// store, not from `mute`.
void MainMenuManager::MuteButton() {
    const int mute = ToggleMute(world().store());
    SetMasterVolume(world(), static_cast<float>(mute));
    UpdateMuteBtnVisual();
}

void MainMenuManager::UpdateMuteBtnVisual() {
    GameObject* button = MuteBTN.get();
    if (!button) return;
    if (MuteVisuals.size() < 2) {
        LogError("menus", "MainMenuManager: MuteVisuals needs two pictures (sound off, sound on)");
        // A single picture is still shown for both states. An empty list must leave here, as
        // size() - 1 below would wrap around to a huge index.
        if (MuteVisuals.empty()) return;
    }
    const size_t index =
        std::min<size_t>(static_cast<size_t>(ReadMute(world().store())), MuteVisuals.size() - 1);
    const std::string& picture = MuteVisuals[index];
    // The picture goes to the Button if the object has one, and to an Image only otherwise.
    if (Button* b = button->GetComponent<Button>())
        b->picture = picture;
    else if (Image* img = button->GetComponent<Image>())
        img->picture = picture;
}

// The labels print the stored numbers unclamped, so a damaged record is visible there, while the
// bar is limited. Each widget is optional.
void MainMenuManager::UpdateEXPContainer() {
    SettingsStore& store = world().store();
    const int level = store.GetInt(keys::kEXPLevel);
    const int current = store.GetInt(keys::kCurrentEXP);
    const int required = store.GetInt(keys::kRequiredEXP);
    if (EXPLevelText) EXPLevelText->SetText("Level " + std::to_string(level));
    if (ProgressText)
        // Whole numbers, printed exactly: through a float (2^24 and above) 2147483647 would
        // read 2147483648.
        ProgressText->SetText(std::to_string(current) + " / " + std::to_string(required));
    if (ProgressBar) {
        // A damaged record may hold no requirement or negative points: the bar stays within
        // empty and full instead of dividing by zero.
        const float fraction =
            required > 0 ? static_cast<float>(current) / static_cast<float>(required) : 0.0f;
        // 3 of 10 points fills 0.3 of the bar; 12 of 10 gives 1.2 and is cut to full, and negative
        // points show as empty.
        ProgressBar->fillAmount = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    }
}

// The counts are overwritten, not raised: at experience level 5 a stored 4 becomes 3. Any change
// to the thresholds therefore reaches existing records at the next menu visit.
void MainMenuManager::UnlockSkinsNModes() {
    SettingsStore& store = world().store();
    const std::optional<Unlocks> unlocks = UnlocksForLevel(store.GetInt(keys::kEXPLevel));
    if (!unlocks) return;
    store.SetInt(keys::kUnlockedSkins, unlocks->skins);
    store.SetInt(keys::kUnlockedModes, unlocks->modes);
}

void DanceMainMenuScript::Bind(Binder<DanceMainMenuScript>& b) {
    b.field("Characters", &DanceMainMenuScript::Characters);
}

void DanceMainMenuScript::OnFirstFrame() {
    for (const Handle<GameObject>& character : Characters) {
        // An empty handle ends up as null too and is logged like a character without an Animator;
        // the loop then carries on with the rest.
        Animator* animator = character ? character->GetComponent<Animator>() : nullptr;
        if (animator)
            animator->Play("Winning");
        else
            LogError("menus", "DanceMainMenuScript: a listed character has no Animator");
    }
}

}  // namespace glint
