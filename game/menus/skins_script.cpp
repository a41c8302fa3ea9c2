#include "game/menus/skins_script.h"

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "game/ads/rewarded_ad_unlock_skin.h"
#include "game/common/progress_record.h"

namespace glint {

namespace {
void Show(const Handle<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
}  // namespace

void SkinsScript::Bind(Binder<SkinsScript>& b) {
    b.field("CH1Use", &SkinsScript::CH1Use);
    b.field("CH2Use", &SkinsScript::CH2Use);
    b.field("CH3Use", &SkinsScript::CH3Use);
    b.field("CH4Use", &SkinsScript::CH4Use);
    b.field("CH1Tick", &SkinsScript::CH1Tick);
    b.field("CH2Tick", &SkinsScript::CH2Tick);
    b.field("CH3Tick", &SkinsScript::CH3Tick);
    b.field("CH4Tick", &SkinsScript::CH4Tick);
    b.field("LockedButton2", &SkinsScript::LockedButton2);
    b.field("LockedButton3", &SkinsScript::LockedButton3);
    b.field("LockedButton4", &SkinsScript::LockedButton4);
    b.operation("ButtonTap", &SkinsScript::ButtonTap);
    b.operation("BackBTN", &SkinsScript::BackBTN);
    b.operation("RewardSkinSuccess", &SkinsScript::RewardSkinSuccess);
    b.operation("FailedRewardedSkin", &SkinsScript::FailedRewardedSkin);
}

void SkinsScript::OnCreate() {
    ClaimInstance(this);
    ClaimInstanceAs<SkinAdScreen>(this);
}

void SkinsScript::OnFirstFrame() {
    // The locked controls win where the two steps touch the same skin.
    RefreshActiveSkin();
    RefreshLockedButtons();
}

void SkinsScript::RefreshActiveSkin() {
    // A skin number the game never writes reads as skin 0, as it does for the character
    // everywhere else: the screen marks the skin actually played with, and skin 0 keeps a
    // control (else every control of skin 0 stayed hidden and it could not be chosen).
    const int skin = ReadSkinNum(world().store());
    for (int k = 0; k < kSkinCount; ++k) Show(k == skin ? Tick(k) : Use(k), true);
}

void SkinsScript::RefreshLockedButtons() {
    const int unlocked = world().store().GetInt(keys::kUnlockedSkins);
    if (unlocked < 1 || unlocked > 3) return;  // 4, or a value the game never writes
    // Skin k (1 to 3) is locked while fewer than k + 1 skins are unlocked.
    const Handle<GameObject>* locked[kSkinCount] = {nullptr, &LockedButton2, &LockedButton3,
                                                    &LockedButton4};
    for (int k = unlocked; k < kSkinCount; ++k) {
        Show(Use(k), false);
        Show(Tick(k), false);
        Show(*locked[k], true);
    }
}

const Handle<GameObject>& SkinsScript::Use(int skin) const {
    const Handle<GameObject>* use[kSkinCount] = {&CH1Use, &CH2Use, &CH3Use, &CH4Use};
    return *use[skin];
}

const Handle<GameObject>& SkinsScript::Tick(int skin) const {
    const Handle<GameObject>* tick[kSkinCount] = {&CH1Tick, &CH2Tick, &CH3Tick, &CH4Tick};
    return *tick[skin];
}

void SkinsScript::ButtonTap(int CharacterIndex) {
    if (CharacterIndex < 0 || CharacterIndex >= kSkinCount) {
        LogError("menus", "Skins: ButtonTap got " + std::to_string(CharacterIndex) +
                              "; the skins are 0 to 3");
        return;
    }
    RequestedCharacter = CharacterIndex;
    if (RewardedAdUnlockSkin* ad = RewardedAdUnlockSkin::instance(world())) ad->ShowVideoAd();
}

void SkinsScript::BackBTN() { world().LoadScene("Main Menu"); }

void SkinsScript::RewardSkinSuccess() {
    if (RequestedCharacter < 0)
        LogWarning("menus", "Skins: a rewarded ad was earned but no skin was asked for");
    else
        world().store().SetInt(keys::kSkinNum, RequestedCharacter);
    ReloadScene();
}

void SkinsScript::FailedRewardedSkin() { ReloadScene(); }

// The reload is a scene load at the end of the frame: ad events handled in the same frame still
// reach this screen, with its request, before it is replaced.
void SkinsScript::ReloadScene() { world().LoadScene(world().activeSceneName()); }

}  // namespace glint
