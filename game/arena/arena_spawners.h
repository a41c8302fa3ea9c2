#pragma once
// The rival spawners: on its first frame the spawner of the mode populates the arena with the
// characters of the three skins the player is not using, at randomly drawn spawn points
// ("SpawnPoint"), and with the dummy where the player stands when the stored "SpawnDummy" asks
// for it. It does nothing after its first frame.
//
// One class per mode; the behaviour is written once, in ArenaRivalSpawner, and the modes'
// differences (spawn points taken out or not, the one diamond placed first) are their rows of
// the table in arena_modes.h.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/template.h"
#include "game/common/mode_index.h"

namespace glint {

class ArenaRivalSpawner : public Component {
public:
    void OnFirstFrame() override;

    // The rival of each skin, in skin order; the player's own is removed at start.
    std::vector<TemplateRef> EnemiesList;
    // The dummy made for each skin of the player, in skin order.
    std::vector<TemplateRef> FriendsList;
    // How many sets of rivals to create (one set: one of each left in EnemiesList).
    int EnemiesDummies = 0;
    // Spawn points still to be drawn; never emptied, so each set adds all of them again.
    std::vector<Handle<GameObject>> SpawnLocations;
    int PlayerSkinNum = 0;

protected:
    explicit ArenaRivalSpawner(int modeIndex) : modeIndex_(modeIndex) {}
    template <class T>
    static void BindSpawner(Binder<T>& b) {
        // The fields belong to this base: naming their type lets them bind on T.
        b.template field<std::vector<TemplateRef>>("EnemiesList", &T::EnemiesList);
        b.template field<std::vector<TemplateRef>>("FriendsList", &T::FriendsList);
        b.template field<int>("EnemiesDummies", &T::EnemiesDummies);
    }

private:
    void SpawnEnemies();
    void SpawnDummy();
    void LocateDiamond();
    int modeIndex_;
};

template <class Self, int kModeIndex>
class ArenaRivalSpawnerOf : public ArenaRivalSpawner {
public:
    ArenaRivalSpawnerOf() : ArenaRivalSpawner(kModeIndex) {}
    static void Bind(Binder<Self>& b) { BindSpawner(b); }
};

class CollectDiamondsEnemiesSpawner
    : public ArenaRivalSpawnerOf<CollectDiamondsEnemiesSpawner, mode::kCollectDiamonds> {};
class OneDiamondEnemySpawner
    : public ArenaRivalSpawnerOf<OneDiamondEnemySpawner, mode::kOneDiamond> {};
class CatchEnemySpawner : public ArenaRivalSpawnerOf<CatchEnemySpawner, mode::kCatch> {};
class RainDiamondsEnemiesSpawner
    : public ArenaRivalSpawnerOf<RainDiamondsEnemiesSpawner, mode::kDiamondRain> {};
class JumpyEnemySpawner : public ArenaRivalSpawnerOf<JumpyEnemySpawner, mode::kJumpy> {};

}  // namespace glint
