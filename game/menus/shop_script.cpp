#include "game/menus/shop_script.h"

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "game/ads/rewarded_ad_power_up.h"
#include "game/common/progress_record.h"
#include "game/menus/refusal.h"

namespace glint {

void ShopScript::Bind(Binder<ShopScript>& b) {
    b.field("SpeedText", &ShopScript::SpeedText);
    b.field("JumpText", &ShopScript::JumpText);
    b.field("MapText", &ShopScript::MapText);
    b.field("MGText", &ShopScript::MGText);
    b.field("CoinsText", &ShopScript::CoinsText);
    b.operation("SpeedButton", &ShopScript::SpeedButton);
    b.operation("JumpButton", &ShopScript::JumpButton);
    b.operation("MapButton", &ShopScript::MapButton);
    b.operation("MGButton", &ShopScript::MGButton);
    b.operation("AdButtonTap", &ShopScript::AdButtonTap);
    b.operation("BackBTN", &ShopScript::BackBTN);
    b.operation("RewardPWRUPSuccess", &ShopScript::RewardPWRUPSuccess);
    b.operation("FailedRewardedPWRUP", &ShopScript::FailedRewardedPWRUP);
}

void ShopScript::OnCreate() {
    ClaimInstance(this);
    ClaimInstanceAs<PowerUpAdScreen>(this);
}

void ShopScript::OnFirstFrame() { UpdateShop(); }

void ShopScript::UpdateShop() {
    SettingsStore& store = world().store();
    auto show = [&](const Handle<TextLabel>& label, const char* key) {
        if (label) label->SetText(std::to_string(store.GetInt(key)));
    };
    show(MGText, keys::kMGOwned);
    show(SpeedText, keys::kSpeedOwned);
    show(JumpText, keys::kJumpOwned);
    show(MapText, keys::kMapOwned);
    show(CoinsText, keys::kCoins);
    // The purchase buttons show whether the coins now cover their prices.
    for (PriceTag* tag : world().ComponentsOfType<PriceTag>()) tag->Refresh();
}

void ShopScript::SpeedButton(int Price) { Buy(keys::kSpeedOwned, Price); }
void ShopScript::JumpButton(int Price) { Buy(keys::kJumpOwned, Price); }
void ShopScript::MapButton(int Price) { Buy(keys::kMapOwned, Price); }
void ShopScript::MGButton(int Price) { Buy(keys::kMGOwned, Price); }

void ShopScript::Buy(const char* key, int price) {
    if (price < 0) {
        LogError("menus", std::string("Shop: a negative price is bound on the button for ") + key);
        return;
    }
    SettingsStore& store = world().store();
    const int coins = store.GetInt(keys::kCoins);
    if (coins < price) return;
    // The coins go first: should the app be killed between the two writes, the player loses
    // this one purchase, and the store never holds a power-up that was not paid for.
    store.SetInt(keys::kCoins, coins - price);
    AddToStored(store, key, 1);
    UpdateShop();
}

void ShopScript::AdButtonTap(std::string PWRUPIndex) {
    // The stored key is built from the argument, so only the four power-ups may be named.
    if (PWRUPIndex != "Speed" && PWRUPIndex != "Jump" && PWRUPIndex != "Map" &&
        PWRUPIndex != "MG") {
        LogError("menus", "Shop: AdButtonTap got '" + PWRUPIndex +
                              "'; the power-ups are \"Speed\", \"Jump\", \"Map\" and \"MG\"");
        return;
    }
    RequestedPWRUP = PWRUPIndex + "Owned";
    if (RewardedAdPowerUp* ad = RewardedAdPowerUp::instance(world())) ad->ShowVideoAd();
}

void ShopScript::BackBTN() { world().LoadScene("Main Menu"); }

void ShopScript::RewardPWRUPSuccess() {
    if (RequestedPWRUP.empty())
        LogWarning("menus", "Shop: a rewarded ad was earned but no power-up was asked for");
    else
        AddToStored(world().store(), RequestedPWRUP.c_str(), 1);
    ReloadScene();
}

void ShopScript::FailedRewardedPWRUP() { ReloadScene(); }

// The reload is a scene load at the end of the frame: ad events handled in the same frame still
// reach this screen, with its request, before it is replaced.
void ShopScript::ReloadScene() { world().LoadScene(world().activeSceneName()); }

}  // namespace glint
