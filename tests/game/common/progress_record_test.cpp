// The stored progress record: first-run defaults and safe readings of damaged values.
#include "game/common/progress_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace glint {
namespace {

// Remembers the order of writes.
class RecordingStore final : public SettingsStore {
public:
    int GetInt(std::string_view key) override { return inner_.GetInt(key); }
    void SetInt(std::string_view key, int value) override {
        writes.emplace_back(std::string(key), value);
        inner_.SetInt(key, value);
    }
    std::vector<std::pair<std::string, int>> All() override { return inner_.All(); }
    std::vector<std::pair<std::string, int>> writes;

private:
    MemoryStore inner_;
};

TEST(ProgressRecord, FirstRunWritesEveryDefaultInOrderAndOnlyOnce) {
    RecordingStore store;
    WriteFirstRunDefaults(store);
    const std::vector<std::pair<std::string, int>> want = {
        {"MGOwned", 3},    {"SpeedOwned", 3},    {"JumpOwned", 3},     {"MapOwned", 3},
        {"Coins", 0},      {"CurrentLevel", 1},  {"UnlockedSkins", 1}, {"SkinNum", 0},
        {"Mute", 1},       {"EXPLevel", 1},      {"CurrentEXP", 0},    {"RequiredEXP", 10},
        {"SpawnDummy", 0}, {"UnlockedModes", 1}, {"SingleMode", 0},    {"1stTimeX", 1}};
    EXPECT_EQ(store.writes, want);
    EXPECT_EQ(store.All().size(), 16u);

    // A later run keeps the progress, defaults or not.
    store.SetInt("Coins", 0);
    store.SetInt("SkinNum", 3);
    store.writes.clear();
    WriteFirstRunDefaults(store);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(store.GetInt("SkinNum"), 3);

    // Any non-zero marker counts as initialised.
    RecordingStore odd;
    odd.SetInt("1stTimeX", -7);
    odd.writes.clear();
    WriteFirstRunDefaults(odd);
    EXPECT_TRUE(odd.writes.empty());
}

// A level opened before the first visit to the main menu (a direct --scene, a browser address)
// stores coins and the next level; the first-run record fills in only what was never written,
// a 0 included, and sets the marker after them.
TEST(ProgressRecord, FirstRunKeepsWhatWasStoredBeforeIt) {
    RecordingStore store;
    store.SetInt("Coins", 4);
    store.SetInt("CurrentLevel", 2);
    store.SetInt("SpeedOwned", 0);
    store.writes.clear();
    WriteFirstRunDefaults(store);
    EXPECT_EQ(store.GetInt("Coins"), 4);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 2);
    EXPECT_EQ(store.GetInt("SpeedOwned"), 0);
    EXPECT_EQ(store.GetInt("MGOwned"), 3);
    EXPECT_EQ(store.All().size(), 16u);
    ASSERT_EQ(store.writes.size(), 13u);
    for (const auto& [key, value] : store.writes)
        EXPECT_TRUE(key != "Coins" && key != "CurrentLevel" && key != "SpeedOwned") << key;
    EXPECT_EQ(store.writes.back(), (std::pair<std::string, int>{"1stTimeX", 1}));
}

TEST(ProgressRecord, ValuesThatIndexListsNeverLeaveTheirRange) {
    struct Case {
        const char* key;
        int stored;
        int read;
        std::function<int(SettingsStore&)> reader;
    };
    const Case cases[] = {
        {"SkinNum", 3, 3, ReadSkinNum},
        {"SkinNum", 4, 0, ReadSkinNum},
        {"SkinNum", -1, 0, ReadSkinNum},
        {"SkinNum", INT_MAX, 0, ReadSkinNum},
        {"Mute", 0, 0, ReadMute},
        {"Mute", 1, 1, ReadMute},
        {"Mute", 2, 1, ReadMute},
        {"Mute", -1, 1, ReadMute},
        {"UnlockedSkins", 0, 1, ReadUnlockedSkins},
        {"UnlockedSkins", 3, 3, ReadUnlockedSkins},
        {"UnlockedSkins", 9, 4, ReadUnlockedSkins},
        {"UnlockedModes", -2, 1, ReadUnlockedModes},
        {"UnlockedModes", 6, 5, ReadUnlockedModes},
        {"CurrentLevel", 0, 1, ReadCurrentLevel},
        {"CurrentLevel", 100, 100, ReadCurrentLevel},
        {"CurrentLevel", 101, 100, ReadCurrentLevel},
        {"SpawnDummy", 5, 1, [](SettingsStore& s) { return ReadSpawnDummy(s) ? 1 : 0; }},
        {"SingleMode", 0, 0, [](SettingsStore& s) { return ReadSingleMode(s) ? 1 : 0; }},
    };
    for (const Case& c : cases) {
        MemoryStore store;
        store.SetInt(c.key, c.stored);
        EXPECT_EQ(c.reader(store), c.read) << c.key << " = " << c.stored;
    }
}

TEST(ProgressRecord, StoredCountsSaturateInsteadOfOverflowing) {
    struct Case {
        int stored, delta, want;
    };
    const Case cases[] = {
        {5, 1, 6},
        {INT_MAX, 1, INT_MAX},  // a damaged store clamped to the top of the range
        {INT_MAX - 2, 7, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MAX, -10, INT_MAX - 10},
    };
    for (const Case& c : cases) {
        MemoryStore store;
        store.SetInt("Coins", c.stored);
        EXPECT_EQ(AddToStored(store, "Coins", c.delta), c.want) << c.stored << " + " << c.delta;
        EXPECT_EQ(store.GetInt("Coins"), c.want);
    }
}

}  // namespace
}  // namespace glint
