#pragma once
// The shop ("Shop"): shows the coins and the four power-up counts, sells one power-up per press
// at the price bound on its button, and gives one power-up of the player's choice for an earned
// rewarded ad.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/instances.h"
#include "engine/ui/widgets.h"
#include "game/ads/rewarded_ad_power_up.h"

namespace glint {

class ShopScript : public Component, public PowerUpAdScreen {
public:
    static void Bind(Binder<ShopScript>& b);
    static ShopScript* Instance(const World& world) { return FindInstance<ShopScript>(world); }

    Handle<TextLabel> SpeedText;
    Handle<TextLabel> JumpText;
    Handle<TextLabel> MapText;
    Handle<TextLabel> MGText;
    Handle<TextLabel> CoinsText;

    void OnCreate() override;
    void OnFirstFrame() override;

    // Purchases, each with its price in coins bound on the button.
    void SpeedButton(int Price);
    void JumpButton(int Price);
    void MapButton(int Price);
    void MGButton(int Price);
    // Asks for one free power-up ("Speed", "Jump", "Map" or "MG") through the rewarded ad.
    void AdButtonTap(std::string PWRUPIndex);
    void BackBTN();

    // Called by the rewarded power-up placement: the reward was earned / the ad has closed.
    void RewardPWRUPSuccess() override;
    void FailedRewardedPWRUP() override;

    void UpdateShop();

private:
    void Buy(const char* key, int price);
    void ReloadScene();

    std::string RequestedPWRUP;  // the stored key asked for through the ad; empty until then
};

}  // namespace glint
