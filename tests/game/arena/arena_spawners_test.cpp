// The rival spawners: the rivals of the other three skins in skin order, spawn points taken out
// or left in by mode, the dummy at the player's position when "SpawnDummy" is exactly 1, the
// one diamond placed first, and the random draws in that order.
#include "game/arena/arena_spawners.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/arena/arena_rivals.h"
#include "game/common/progress_record.h"
#include "support/harness.h"

namespace glint::test {
namespace {

const Vec3 kPlayerAt{5.0f, 0.0f, 7.0f};

std::string Points(const char* tag, int n, float y = 0.0f) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::string(R"(,{"name": ")") + tag + " " + std::to_string(i) + R"(", "tag": ")" +
               tag + R"(", "position": [)" + std::to_string(i * 10 - 20) + ", " +
               std::to_string(y) + ", -8]}";
    return out;
}

// The spawner of `stem`'s mode with the mode's real rival and dummy templates, a stand-in for
// the player character, and `objects`.
std::string SpawnerScene(const std::string& spawner, const std::string& stem, int sets,
                         const std::string& objects) {
    std::string rivals, dummies;
    for (int i = 0; i < 4; ++i) {
        rivals += std::string(i ? ", " : "") + "\"" + stem + " Rival " + std::to_string(i) + "\"";
        dummies += std::string(i ? ", " : "") + "\"" + stem + " Dummy " + std::to_string(i) + "\"";
    }
    return R"({"navigation": false, "objects": [
        {"name": "Player", "tag": "Player", "position": [5, 0, 7]},
        {"name": "Spawner", "components": [{"type": ")" +
           spawner + R"(", "EnemiesList": [)" + rivals + R"(], "FriendsList": [)" + dummies +
           R"(], "EnemiesDummies": )" + std::to_string(sets) + "}]}" + objects + "]}";
}

class SpawnerTest : public ::testing::Test {
protected:
    void Load(int skin, int spawnDummy, const std::string& objects, int sets = 1,
              const std::string& spawner = "CollectDiamondsEnemiesSpawner",
              const std::string& stem = "Collect Diamonds") {
        h.store().SetInt(keys::kSkinNum, skin);
        if (spawnDummy >= 0) h.store().SetInt(keys::kSpawnDummy, spawnDummy);
        h.LoadText(SpawnerScene(spawner, stem, sets, objects));
        h.Step();
    }
    // Name and credited character of every object with the tag, in creation order.
    std::vector<std::pair<std::string, int>> Tagged(const char* tag) {
        std::vector<std::pair<std::string, int>> out;
        for (GameObject* o : h.world().FindAllWithTag(tag))
            out.push_back({o->name(), o->GetComponent<ArenaRival>()->CharacterIndex});
        return out;
    }
    std::vector<Vec3> RivalPositions() {
        std::vector<Vec3> out;
        for (GameObject* o : h.world().FindAllWithTag("Enemy"))
            out.push_back(o->transform().position());
        return out;
    }
    Harness h;
};

using Named = std::vector<std::pair<std::string, int>>;

TEST_F(SpawnerTest, TheRivalsAreTheOtherSkinsAndTheDummyIsThePlayersOwn) {
    struct Case {
        int skin;
        Named rivals;
    } cases[] = {
        {0, {{"Rival 1", 1}, {"Rival 2", 2}, {"Rival 3", 3}}},
        {1, {{"Rival 0", 0}, {"Rival 2", 2}, {"Rival 3", 3}}},
        {2, {{"Rival 0", 0}, {"Rival 1", 1}, {"Rival 3", 3}}},
        {3, {{"Rival 0", 0}, {"Rival 1", 1}, {"Rival 2", 2}}},
        // A damaged skin number is skin 0, as everywhere else: nothing indexes past the lists.
        {9, {{"Rival 1", 1}, {"Rival 2", 2}, {"Rival 3", 3}}},
        {-3, {{"Rival 1", 1}, {"Rival 2", 2}, {"Rival 3", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        Load(c.skin, 1, Points("SpawnPoint", 4));
        EXPECT_EQ(Tagged("Enemy"), c.rivals);
        const int own = c.skin >= 0 && c.skin < 4 ? c.skin : 0;
        EXPECT_EQ(Tagged("Friend"), (Named{{"Dummy " + std::to_string(own), own}}));
        EXPECT_EQ(h.world().FindWithTag("Friend")->transform().position(), kPlayerAt);
        // Rivals stand on spawn points, each on its own.
        const std::vector<Vec3> at = RivalPositions();
        for (size_t i = 0; i < at.size(); ++i) {
            EXPECT_EQ(at[i].z, -8.0f);
            for (size_t j = 0; j < i; ++j) EXPECT_NE(at[i], at[j]);
        }
    }
}

TEST_F(SpawnerTest, OnlyASpawnDummyOfExactlyOneBringsTheDummy) {
    for (int stored : {-1, 0, 1, 2}) {  // -1: never written
        SCOPED_TRACE(stored);
        h.store().SetInt(keys::kSpawnDummy, 0);
        Load(2, stored, Points("SpawnPoint", 4));
        EXPECT_EQ(Tagged("Friend").size(), stored == 1 ? 1u : 0u);
        EXPECT_EQ(h.store().GetInt(keys::kSpawnDummy), stored < 0 ? 0 : stored);
    }
}

TEST_F(SpawnerTest, NoRivalSetsStillBringTheDummy) {
    Load(1, 1, Points("SpawnPoint", 4), 0);
    EXPECT_TRUE(Tagged("Enemy").empty());
    EXPECT_EQ(Tagged("Friend"), (Named{{"Dummy 1", 1}}));
}

TEST_F(SpawnerTest, ASecondSetDrawsFromTheLeftoverPointsAndAllOfThemAgain) {
    Load(0, 0, Points("SpawnPoint", 4), 2);
    const std::vector<Vec3> at = RivalPositions();
    ASSERT_EQ(at.size(), 6u);
    EXPECT_NE(at[0], at[1]);
    EXPECT_NE(at[0], at[2]);
    EXPECT_NE(at[1], at[2]);
    EXPECT_EQ(h.Get<CollectDiamondsEnemiesSpawner>("Spawner").SpawnLocations.size(), 2u);
}

TEST_F(SpawnerTest, FewerSpawnPointsThanRivalsComeRoundAgain) {
    struct Case {
        const char* spawner;
        const char* stem;
    } cases[] = {{"OneDiamondEnemySpawner", "One Diamond"},
                 {"CatchEnemySpawner", "Catch"},
                 {"CollectDiamondsEnemiesSpawner", "Collect Diamonds"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawner);
        Load(0, 0, Points("SpawnPoint", 1), 1, c.spawner, c.stem);
        const std::vector<Vec3> at = RivalPositions();
        ASSERT_EQ(at.size(), 3u);
        for (const Vec3& p : at) EXPECT_EQ(p, Vec3(-20, 0, -8));
    }
}

TEST_F(SpawnerTest, WithoutSpawnPointsTheRivalsStartAtTheSpawner) {
    Load(0, 0, "");
    EXPECT_EQ(RivalPositions(), (std::vector<Vec3>(3, Vec3(0.0f))));
}

TEST_F(SpawnerTest, TheOneDiamondGoesToADrawnLocationBeforeTheRivalsDrawTheirPoints) {
    const std::string diamond = R"(,{"name": "Gem", "tag": "Diamond", "position": [0, 0.8, 30]})";
    // A single location: the diamond always starts there.
    Load(0, 0, Points("SpawnPoint", 4) + Points("DiamondLocation", 1, 0.8f) + diamond, 1,
         "OneDiamondEnemySpawner", "One Diamond");
    EXPECT_EQ(h.Object("Gem").transform().position(), Vec3(-20, 0.8f, -8));

    // Several: the same draws as a fresh generator of the world's seed makes, in this order:
    // the location, then one spawn point per rival, none taken out in this mode.
    Harness fresh;
    fresh.LoadText(
        SpawnerScene("OneDiamondEnemySpawner", "One Diamond", 1,
                     Points("SpawnPoint", 3) + Points("DiamondLocation", 5, 0.8f) + diamond));
    fresh.Step();
    Random expected(7);  // the harness world's seed
    const int location = expected.Range(0, 5);
    EXPECT_EQ(fresh.Object("Gem").transform().position(), Vec3(location * 10 - 20, 0.8f, -8));
    std::vector<Vec3> want;
    for (int rival = 0; rival < 3; ++rival)
        want.push_back(Vec3(expected.Range(0, 3) * 10 - 20, 0, -8));
    std::vector<Vec3> got;
    for (GameObject* o : fresh.world().FindAllWithTag("Enemy"))
        got.push_back(o->transform().position());
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace glint::test
