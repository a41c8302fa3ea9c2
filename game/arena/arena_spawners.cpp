#include "game/arena/arena_spawners.h"

#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "game/arena/arena_modes.h"
#include "game/common/progress_record.h"

namespace glint {

// The random draws come in this order: the diamond's place (one diamond), then one spawn point
// per rival, in list order, set after set.
void ArenaRivalSpawner::OnFirstFrame() {
    const ArenaMode& mode = ArenaModeOf(modeIndex_);
    if (mode.spawnerLocatesDiamond) LocateDiamond();
    SettingsStore& store = world().store();
    // A damaged "SkinNum" reads as skin 0, as everywhere else, so no list is indexed past its
    // end and the player's own character is the one left out.
    PlayerSkinNum = ReadSkinNum(store);
    if (PlayerSkinNum < static_cast<int>(EnemiesList.size()))
        EnemiesList.erase(EnemiesList.begin() + PlayerSkinNum);
    for (int set = 0; set < EnemiesDummies; ++set) SpawnEnemies();
    if (store.GetInt(keys::kSpawnDummy) == 1) SpawnDummy();
}

void ArenaRivalSpawner::SpawnEnemies() {
    const bool takeOut = ArenaModeOf(modeIndex_).spawnerTakesPointsOut;
    auto addSpawnPoints = [this] {
        for (GameObject* p : world().FindAllWithTag("SpawnPoint")) SpawnLocations.push_back(p);
    };
    addSpawnPoints();
    for (const TemplateRef& rival : EnemiesList) {
        // More rivals than spawn points left: the points come round again.
        if (SpawnLocations.empty()) addSpawnPoints();
        Vec3 at = transform().position();  // a scene without spawn points: where the spawner is
        if (!SpawnLocations.empty()) {
            const int n = static_cast<int>(SpawnLocations.size());
            const size_t i = static_cast<size_t>(world().random().Range(0, n));
            if (GameObject* point = SpawnLocations[i].get()) at = point->transform().position();
            if (takeOut)
                SpawnLocations.erase(SpawnLocations.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (GameObject* made = world().Instantiate(rival, at)) made->SetTag("Enemy");
    }
}

void ArenaRivalSpawner::SpawnDummy() {
    GameObject* player = world().FindWithTag("Player");
    if (!player || PlayerSkinNum >= static_cast<int>(FriendsList.size())) return;
    const TemplateRef& dummy = FriendsList[static_cast<size_t>(PlayerSkinNum)];
    if (GameObject* made = world().Instantiate(dummy, player->transform().position()))
        made->SetTag("Friend");
}

void ArenaRivalSpawner::LocateDiamond() {
    const std::vector<GameObject*> places = world().FindAllWithTag("DiamondLocation");
    GameObject* diamond = world().FindWithTag("Diamond");
    if (places.empty() || !diamond) return;
    const int i = world().random().Range(0, static_cast<int>(places.size()));
    diamond->transform().SetPosition(places[static_cast<size_t>(i)]->transform().position());
}

}  // namespace glint
