// Fuzz body of ad event orders: a screen with ad placements (a menu, the chooser, a level or an
// arena match) on a scripted ad provider, and the input decides everything else: which ads
// fill, which events each ad raises and when (loaded, failed, opening, earned, closed, ... in
// any order, also for ads whose scene has ended), which buttons are pressed, how much time
// passes, the app going to the background. Nothing may crash, and the stored record keeps its
// invariants.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/input/input_router.h"
#include "engine/scene/world.h"
#include "fuzz/fuzz_targets.h"
#include "game/common/progress_record.h"
#include "support/scripted_ad_provider.h"

namespace glint::fuzz {
namespace {

constexpr int kMaxOps = 200;
// Frames one input may run in all (40 s of game time): enough for an ad to play out and a
// match clock to run down, few enough to try many orders.
constexpr int kMaxFrames = 2400;

// The screens with ad placements, and every button on them that asks for an ad or moves on.
const std::array<const char*, 6> kScenes = {
    "Shop", "Skins", "Level Choose", "Level 1", "Collect Diamonds 1", "One Diamond 1"};
const std::array<const char*, 24> kButtons = {
    "Free Speed",
    "Free MG",
    "Buy Speed",
    "BackButton",
    "CH2Use",
    "CH4Use",
    "Mode Collect Diamonds",
    "Mode Random",
    "DummyYes",
    "DummyNo",
    "DummyClose",
    "AddTimeButton",
    "DoubleButton1",
    "DoubleButton2",
    "Completed Next",
    "Completed Home",
    "PauseButton",
    "ContinueButton",
    "Add Time Button",
    "Double EXP Button",
    "Next Button",
    "Home Button",
    "Dummy Yes Button",
    "Dummy No Button",
};

void Prepare(SettingsStore& store) {
    WriteFirstRunDefaults(store);
    store.SetInt(keys::kCoins, 100);
    store.SetInt(keys::kEXPLevel, 50);
    store.SetInt(keys::kUnlockedSkins, 4);
    store.SetInt(keys::kUnlockedModes, 5);
}

// The record's invariants that no order of ad events may break.
bool RecordHolds(SettingsStore& store) {
    for (const char* key : {keys::kCoins, keys::kSpeedOwned, keys::kJumpOwned, keys::kMapOwned,
                            keys::kMGOwned, keys::kCurrentEXP})
        if (store.GetInt(key) < 0) return false;
    for (const char* key : {keys::kMute, keys::kSpawnDummy, keys::kSingleMode}) {
        const int v = store.GetInt(key);
        if (v != 0 && v != 1) return false;
    }
    const int skin = store.GetInt(keys::kSkinNum);
    return skin >= 0 && skin <= 3;
}

int Run(World& world, int frames, int left) {
    const int n = std::max(0, std::min(frames, left));
    for (int f = 0; f < n; ++f) world.Step(1.0f / 60.0f);
    return n;
}

}  // namespace

int AdEvents(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    RegisterOnce();
    const std::string scene = kScenes[data[0] % kScenes.size()];
    if (!std::filesystem::exists(std::string(GLINT_ASSETS_DIR) + "/scenes/" + scene + ".json"))
        return 0;

    MemoryStore store;
    Prepare(store);
    SilentAudio audio;
    WorldServices s;
    s.store = &store;
    s.audio = &audio;
    s.nav = SharedNav();
    s.network = Reachability::ReachableViaLocalAreaNetwork;
    s.seed = data[0];
    World world(s);
    test::ScriptedAds ads;
    ads.InstallIn(world);
    std::string error;
    if (!world.LoadSceneNow(scene, &error)) __builtin_trap();  // a shipped scene must load
    world.Step(1.0f / 60.0f);

    int frames = 0;
    for (size_t i = 1; i + 1 < size && i < 1 + 2 * kMaxOps; i += 2) {
        const uint8_t op = data[i] % 6, arg = data[i + 1];
        auto& all = ads.all();
        switch (op) {
            case 0:  // an event of one of the ads made so far
                if (!all.empty()) {
                    const auto kind = static_cast<ads::AdEventKind>(arg % 7);
                    test::ScriptedAds::Raise(all[(arg / 7) % all.size()], kind, ads::kErrorNoFill,
                                             "fuzzed");
                }
                break;
            case 1:  // an ad finishes loading
                if (!all.empty()) test::ScriptedAds::Fill(all[arg % all.size()]);
                break;
            case 2:
                InputRouter::Of(world).ClickOn(kButtons[arg % kButtons.size()]);
                break;
            case 3:
                frames += Run(world, 1 + arg % 30, kMaxFrames - frames);
                break;
            case 4:  // up to about 12 s
                frames += Run(world, arg * 3, kMaxFrames - frames);
                break;
            case 5:
                world.SetInBackground(arg & 1);
                break;
        }
        if (!RecordHolds(store)) __builtin_trap();
    }
    world.Step(1.0f / 60.0f);
    if (!RecordHolds(store)) __builtin_trap();
    return 0;
}

}  // namespace glint::fuzz
