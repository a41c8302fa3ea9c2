#include "game/common/progress_record.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace glint {

void WriteFirstRunDefaults(SettingsStore& store) {
    if (store.GetInt(keys::k1stTimeX) != 0) return;
    // Only keys never written get their default: a record that was played before the first
    // visit to the main menu (a level opened directly) keeps what it holds.
    for (const auto& [key, value] : kFirstRunDefaults)
        if (!store.Contains(key)) store.SetInt(key, value);
    // Last, so that a run cut short while writing fills in the rest next time.
    store.SetInt(keys::k1stTimeX, 1);
}

int SaturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int AddToStored(SettingsStore& store, const char* key, int delta) {
    const int value = SaturatingAdd(store.GetInt(key), delta);
    store.SetInt(key, value);
    return value;
}

int ReadSkinNum(SettingsStore& store) {
    const int skin = store.GetInt(keys::kSkinNum);
    return skin >= 0 && skin < kSkinCount ? skin : 0;
}

int ReadMute(SettingsStore& store) { return store.GetInt(keys::kMute) != 0 ? 1 : 0; }

int ReadUnlockedSkins(SettingsStore& store) {
    return std::clamp(store.GetInt(keys::kUnlockedSkins), 1, kSkinCount);
}

int ReadUnlockedModes(SettingsStore& store) {
    return std::clamp(store.GetInt(keys::kUnlockedModes), 1, kListedModeCount);
}

int ReadCurrentLevel(SettingsStore& store) {
    return std::clamp(store.GetInt(keys::kCurrentLevel), 1, kLevelCount);
}

int ToggleMute(SettingsStore& store) {
    const int value = ReadMute(store) == 1 ? 0 : 1;
    store.SetInt(keys::kMute, value);
    return value;
}

bool ReadSpawnDummy(SettingsStore& store) { return store.GetInt(keys::kSpawnDummy) != 0; }

bool ReadSingleMode(SettingsStore& store) { return store.GetInt(keys::kSingleMode) != 0; }

}  // namespace glint
