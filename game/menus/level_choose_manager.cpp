/*
 * On its first frame the screen uncovers what the stored record has unlocked; after that it acts
 * only when a button or the dummy ad calls it. A level tap checks the record again and either
 * loads the level or shakes its lock. An arena mode takes two steps: the mode button leaves its
 * position in ChoosenMode, then an answer to the dummy offer writes "SpawnDummy" and opens the
 * match. A yes goes through the ad first and resumes in DummyRewardSuccess, so ChoosenMode must
 * hold the choice until then.
 */
#include "game/menus/level_choose_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "game/ads/inter_dummy.h"
#include "game/common/match_chooser.h"
#include "game/common/progress_record.h"
#include "game/menus/refusal.h"

namespace glint {

namespace {
constexpr const char* kMainMenu = "Main Menu";
constexpr int kLevelsPerPage = 20;

// Only logs, so the screen still starts with a short list. `have` and `need` differ in signedness,
// hence the cast; the needs passed in are positive constants.
void ReportShort(const char* list, size_t have, int need, const char* what) {
    if (have >= static_cast<size_t>(need)) return;
    LogError("menus", std::string("Level Choose: '") + list + "' has " + std::to_string(have) +
                          " entries but needs " + std::to_string(need) + " (" + what +
                          "); the missing ones stay covered and cannot be chosen");
}

// Gives one null for both an index outside the list and a handle without an object, so callers
// need a single test. The range is checked while `i` is still signed; a negative value cast first
// would become a huge index.
template <class T>
T* Entry(const std::vector<Handle<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get()
                                                       : nullptr;
}
}  // namespace

void LevelChooseManager::Bind(Binder<LevelChooseManager>& b) {
    b.field("Locks", &LevelChooseManager::Locks);
    b.field("Layers", &LevelChooseManager::Layers);
    b.field("ModesButtons", &LevelChooseManager::ModesButtons);
    b.field("ModesNames", &LevelChooseManager::ModesNames);
    b.field("LevelPages", &LevelChooseManager::LevelPages);
    b.operation("Button", &LevelChooseManager::Button);
    b.operation("BackButton", &LevelChooseManager::BackButton);
    b.operation("RecieveModeIndex", &LevelChooseManager::RecieveModeIndex);
    b.operation("ChooseYesForDummy", &LevelChooseManager::ChooseYesForDummy);
    b.operation("ChooseNoForDummy", &LevelChooseManager::ChooseNoForDummy);
    b.operation("DummyRewardSuccess", &LevelChooseManager::DummyRewardSuccess);
}

// Claimed under two types: its own class, which instance() looks up, and the DummyAdScreen
// interface through which the ad reports back.
void LevelChooseManager::OnCreate() {
    ClaimInstance(this);
    ClaimInstanceAs<DummyAdScreen>(this);
}

void LevelChooseManager::CheckLists() const {
    ReportShort("Locks", Locks.size(), kLevelCount, "one lock overlay per classic level");
    ReportShort("Layers", Layers.size(), kListedModeCount, "one covering layer per arena mode");
    ReportShort("ModesButtons", ModesButtons.size(), kListedModeCount, "one button per arena mode");
    ReportShort("ModesNames", ModesNames.size(), kListedModeCount,
                "one scene-name stem per arena mode");
}

void LevelChooseManager::OnFirstFrame() {
    CheckLists();
    SettingsStore& store = world().store();
    // 1. Levels 1 to "CurrentLevel" are open.
    const int levels = ReadCurrentLevel(store);
    // Locks are only ever switched off here, so the scene must start with all of them active. A
    // stored level of 7 clears entries 0 to 6 and leaves level 8, at entry 7, covered.
    for (int i = 0; i < levels; ++i)
        if (GameObject* lock = Entry(Locks, i)) lock->SetActive(false);
    // 2. The first "UnlockedModes" entries of the mode list are open.
    const int modes = ReadUnlockedModes(store);
    for (int i = 0; i < modes; ++i) {
        if (GameObject* layer = Entry(Layers, i)) layer->SetActive(false);
        // The qualified name is needed because the member function Button hides the widget class
        // inside this class.
        if (glint::Button* button = Entry(ModesButtons, i)) button->interactable = true;
    }
    // Levels count from 1 and pages from 0: level 20 gives 19 / 20 = page 0, level 21 gives page
    // 1. Without the subtraction level 20 would open one page too far.
    if (PageView* pages = LevelPages.get()) pages->ShowPage((levels - 1) / kLevelsPerPage);
}

void LevelChooseManager::Button(int LevelNum) {
    // Zero and negative numbers would pass the lock test below, since the stored level reads as at
    // least 1, and would ask for a scene such as "Level 0".
    if (LevelNum < 1) return;
    // ReadCurrentLevel stops at kLevelCount, so a button bound to 101 is refused on every record.
    if (ReadCurrentLevel(world().store()) < LevelNum) {
        // Still locked: the lock shakes, with its sound, and nothing else happens.
        if (LevelNum <= static_cast<int>(Locks.size()))
            if (GameObject* lock = Locks[static_cast<size_t>(LevelNum - 1)].get())
                if (RefusalShake* shake = lock->GetComponent<RefusalShake>()) shake->Refuse();
        return;
    }
    world().LoadScene("Level " + std::to_string(LevelNum));
}

void LevelChooseManager::BackButton() { world().LoadScene(kMainMenu); }

void LevelChooseManager::RecieveModeIndex(int ModeIndex) {
    // The upper bound is inclusive because the random entry lies one past the last listed mode. A
    // rejected index leaves the earlier choice in place.
    if (ModeIndex < 0 || ModeIndex > kRandomModeEntry) {
        LogError("menus", "Level Choose: RecieveModeIndex got " + std::to_string(ModeIndex) +
                              "; mode buttons pass 0 to 4, the random entry 5");
        return;
    }
    ChoosenMode = ModeIndex;
}

// Nothing is stored or loaded here. Offline the tap has no effect and the offer can still be
// answered with no.
void LevelChooseManager::ChooseYesForDummy() {
    if (world().network() == Reachability::NotReachable) return;
    if (INTERDummy* ad = INTERDummy::instance(world())) ad->ShowVideoAd();
}

void LevelChooseManager::ChooseNoForDummy() {
    // The flag persists between matches, so a 1 left by an earlier yes has to be cleared before
    // the scene loads.
    world().store().SetInt(keys::kSpawnDummy, 0);
    OpenModedLevel();
}

void LevelChooseManager::DummyRewardSuccess() {
    world().store().SetInt(keys::kSpawnDummy, 1);
    OpenModedLevel();
}

// Only modes the chooser can name: a short stem list narrows the random draw.
void LevelChooseManager::OpenModedLevel() {
    MatchChooser chooser(world().store(), world().random());
    const MatchChooser::Match next =
        chooser.FromChooser(ChoosenMode, static_cast<int>(ModesNames.size()));
    // Also covers an empty stem list, where no position passes. The screen then stays open, with
    // "SpawnDummy" already written.
    if (next.position < 0 || next.position >= static_cast<int>(ModesNames.size())) {
        LogError("menus", "Level Choose: no scene-name stem for mode list position " +
                              std::to_string(next.position));
        return;
    }
    world().LoadScene(
        MatchChooser::SceneName(ModesNames[static_cast<size_t>(next.position)], next.variant));
}

}  // namespace glint
