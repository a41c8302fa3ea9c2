#pragma once
// The stored progress record: sixteen integer keys in the settings store, read when needed and
// written back at once. Nothing here caches a value.
//
// Readers of values that index fixed lists (skin models, mute pictures, unlocked modes and
// levels) never return an index past those lists, whatever a damaged store holds.
#include <array>
#include <utility>

#include "engine/core/settings_store.h"
#include "game/common/mode_index.h"

namespace glint {

namespace keys {
inline constexpr const char* k1stTimeX = "1stTimeX";
inline constexpr const char* kMute = "Mute";
inline constexpr const char* kCoins = "Coins";
inline constexpr const char* kSkinNum = "SkinNum";
inline constexpr const char* kUnlockedSkins = "UnlockedSkins";
inline constexpr const char* kUnlockedModes = "UnlockedModes";
inline constexpr const char* kEXPLevel = "EXPLevel";
inline constexpr const char* kCurrentEXP = "CurrentEXP";
inline constexpr const char* kRequiredEXP = "RequiredEXP";
inline constexpr const char* kCurrentLevel = "CurrentLevel";
inline constexpr const char* kSpeedOwned = "SpeedOwned";
inline constexpr const char* kJumpOwned = "JumpOwned";
inline constexpr const char* kMapOwned = "MapOwned";
inline constexpr const char* kMGOwned = "MGOwned";
inline constexpr const char* kSpawnDummy = "SpawnDummy";
inline constexpr const char* kSingleMode = "SingleMode";
}  // namespace keys

inline constexpr int kSkinCount = 4;
inline constexpr int kLevelCount = 100;

// The mode list: the fixed order of the arena modes that "UnlockedModes" counts and the chooser
// and the mode screens index. It differs from ModeIndex (see mode_index.h).
enum class ListedMode : int {
    CollectDiamonds = 0,
    Catch = 1,
    DiamondRain = 2,
    OneDiamond = 3,
    Jumpy = 4,
};
inline constexpr int kListedModeCount = 5;
// The chooser's entry for "a random unlocked mode", just past the list.
inline constexpr int kRandomModeEntry = 5;
// ModeIndex of each mode list entry.
inline constexpr std::array<int, kListedModeCount> kModeIndexOfListed = {
    mode::kCollectDiamonds, mode::kCatch, mode::kDiamondRain, mode::kOneDiamond, mode::kJumpy};

// The first-run default of every key but "1stTimeX", in the order they are written.
inline constexpr std::array<std::pair<const char*, int>, 15> kFirstRunDefaults = {{
    {keys::kMGOwned, 3},
    {keys::kSpeedOwned, 3},
    {keys::kJumpOwned, 3},
    {keys::kMapOwned, 3},
    {keys::kCoins, 0},
    {keys::kCurrentLevel, 1},
    {keys::kUnlockedSkins, 1},
    {keys::kSkinNum, 0},
    {keys::kMute, 1},
    {keys::kEXPLevel, 1},
    {keys::kCurrentEXP, 0},
    {keys::kRequiredEXP, 10},
    {keys::kSpawnDummy, 0},
    {keys::kUnlockedModes, 1},
    {keys::kSingleMode, 0},
}};

// On a record that was never initialised ("1stTimeX" reads 0), writes the first-run default of
// every key that was never written, in the first-run order, and "1stTimeX" last; a key already
// stored (progress made before the first visit to the main menu) and an initialised record are
// left alone. The main menu calls it on its first frame.
void WriteFirstRunDefaults(SettingsStore& store);

// Adds `delta` to the stored counter `key` and writes it back at once, saturating at the ends of
// the 32-bit range instead of overflowing (a damaged store can hold INT_MAX). Returns the value
// written. Every read-add-write of a stored count goes through here.
int AddToStored(SettingsStore& store, const char* key, int delta);
// `a + b` saturated to the 32-bit range.
int SaturatingAdd(int a, int b);

// "SkinNum" as a skin index 0..3; anything else reads as skin 0, the one that is always
// unlocked.
int ReadSkinNum(SettingsStore& store);
// "Mute" as 0 (sound off) or 1 (sound on): any non-zero value means sound on. Serves as the
// master volume and as the index of the mute button's picture.
int ReadMute(SettingsStore& store);
// "UnlockedSkins" clamped to 1..4.
int ReadUnlockedSkins(SettingsStore& store);
// "UnlockedModes" clamped to 1..5.
int ReadUnlockedModes(SettingsStore& store);
// "CurrentLevel" clamped to 1..100.
int ReadCurrentLevel(SettingsStore& store);
// The sound switch of the menus and play screens: sound on (as ReadMute sees it) becomes off and
// off becomes on. Returns the value written, which is also the new master volume.
int ToggleMute(SettingsStore& store);
// "SpawnDummy" and "SingleMode": any non-zero value is set.
bool ReadSpawnDummy(SettingsStore& store);
bool ReadSingleMode(SettingsStore& store);

}  // namespace glint
