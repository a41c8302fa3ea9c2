/*
 * Fills the engine's registry with the game's component classes, pairing each C++ type with the
 * string that scene data uses for it. Here every string repeats its class name, but nothing ties
 * the two together: a renamed class still loads under its old string, while a changed string no
 * longer matches scene data written with the old one. The art is registered first, and the house
 * ad cards are added last through their own function. One further step, the classic level check,
 * is guarded so that it runs once.
 */
#include "game/register.h"

#include "engine/scene/binding.h"
#include "engine/scene/world.h"
#include "game/ads/after_level_ad_inter.h"
#include "game/ads/house_ad_cards.h"
#include "game/ads/inter_add_time.h"
#include "game/ads/inter_dummy.h"
#include "game/ads/rewarded_ad_double_coins.h"
#include "game/ads/rewarded_ad_power_up.h"
#include "game/ads/rewarded_ad_unlock_skin.h"
#include "game/arena/arena_rivals.h"
#include "game/arena/arena_spawners.h"
#include "game/arena/catch_canvas.h"
#include "game/arena/collect_diamonds_canvas.h"
#include "game/arena/diamond_spawners.h"
#include "game/arena/jumpy_canvas.h"
#include "game/arena/modes_time.h"
#include "game/arena/moving_diamonds.h"
#include "game/arena/one_diamond_canvas.h"
#include "game/arena/rain_diamonds_canvas.h"
#include "game/arena/standings.h"
#include "game/art/art.h"
#include "game/bot/autoplay_bot.h"
#include "game/classic/canvas_script.h"
#include "game/classic/classic_level_check.h"
#include "game/classic/dia_nav.h"
#include "game/classic/game_manager.h"
#include "game/classic/timer_controller_2m.h"
#include "game/menus/level_choose_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/menu_panel.h"
#include "game/menus/refusal.h"
#include "game/menus/shop_script.h"
#include "game/menus/skins_script.h"
#include "game/player/audio_manager.h"
#include "game/player/camera_controller.h"
#include "game/player/character_skin_manager.h"
#include "game/player/mini_map_script.h"
#include "game/player/play_session.h"
#include "game/player/player_controller.h"
#include "game/player/player_pos_randomizer.h"
#include "game/player/touch_buttons.h"

namespace glint {

void RegisterGameComponents() {
    RegisterGameArt();
    ComponentRegistry& r = Registry();
    // Player character and arena view.
    r.Register<PlayerController>("PlayerController");
    r.Register<UpPresser>("UpPresser");
    r.Register<DownPresser>("DownPresser");
    // LeftPresser and RightPresser bind their pressed flag as a field; the Bind of the two classes
    // above is empty.
    r.Register<LeftPresser>("LeftPresser");
    r.Register<RightPresser>("RightPresser");
    r.Register<SteeringPad>("SteeringPad");
    // PlayFlow::Session adds this component to the screen's own object on first use, so a screen's
    // scene data need not list it.
    r.Register<PlaySession>("PlaySession");
    r.Register<CameraController>("CameraController");
    r.Register<MiniMapScript>("MiniMapScript");
    r.Register<CharacterSkinManager>("CharacterSkinManager");
    // Registered after CharacterSkinManager yet created before it: the order comes from
    // creationOrder in its Bind, not from the order of these lines.
    r.Register<PlayerPosRandomizer>("PlayerPosRandomizer");
    r.Register<AudioManager>("AudioManager");
    // Classic level.
    r.Register<DiaNav>("DiaNav");
    r.Register<CanvasScript>("CanvasScript");
    r.Register<TimerController2M>("TimerController2M");
    r.Register<GameManager>("GameManager");
    // A function-local static is initialised once per process, so the lambda runs on the first
    // call and a repeated call does not ask for a second ClassicLevelCheck. The value itself
    // carries nothing; it exists to hold the initialiser.
    static const bool checked = [] {
        World::MakeBeforeScenes<ClassicLevelCheck>();
        return true;
    }();
    (void)checked;
    // Arena modes.
    r.Register<ModesTime>("ModesTime");
    r.Register<FinalStandings>("FinalStandings");
    r.Register<PlayerRowMark>("PlayerRowMark");
    // The canvas, mode and enemy spawner groups each list the five modes in the same order, which
    // makes a missing entry easy to spot when a mode is added.
    r.Register<CollectDiamondsCanvas>("CollectDiamondsCanvas");
    r.Register<OneDiamondCanvas>("OneDiamondCanvas");
    r.Register<CatchCanvas>("CatchCanvas");
    r.Register<RainDiamondsCanvas>("RainDiamondsCanvas");
    r.Register<JumpyCanvas>("JumpyCanvas");
    r.Register<CollectDiamondsMode>("CollectDiamondsMode");
    r.Register<OneDiamondMode>("OneDiamondMode");
    r.Register<CatchMode>("CatchMode");
    r.Register<RainDiamondsMode>("RainDiamondsMode");
    r.Register<JumpyMode>("JumpyMode");
    // Singular and plural vary between modes (CollectDiamondsEnemiesSpawner,
    // OneDiamondEnemySpawner), so take the spelling from the class and do not derive it from the
    // mode.
    r.Register<CollectDiamondsEnemiesSpawner>("CollectDiamondsEnemiesSpawner");
    r.Register<OneDiamondEnemySpawner>("OneDiamondEnemySpawner");
    r.Register<CatchEnemySpawner>("CatchEnemySpawner");
    r.Register<RainDiamondsEnemiesSpawner>("RainDiamondsEnemiesSpawner");
    r.Register<JumpyEnemySpawner>("JumpyEnemySpawner");
    r.Register<CatchDiamondsSpawner>("CatchDiamondsSpawner");
    r.Register<JumpyDiamondsSpawner>("JumpyDiamondsSpawner");
    r.Register<RainDiamondsSpawner>("RainDiamondsSpawner");
    r.Register<CatchDiamond>("CatchDiamond");
    r.Register<JumpyDiamond>("JumpyDiamond");
    // Menus.
    r.Register<MainMenuManager>("MainMenuManager");
    r.Register<DanceMainMenuScript>("DanceMainMenuScript");
    r.Register<LevelChooseManager>("LevelChooseManager");
    r.Register<ShopScript>("ShopScript");
    r.Register<SkinsScript>("SkinsScript");
    r.Register<MenuPanel>("MenuPanel");
    r.Register<RefusalShake>("RefusalShake");
    r.Register<PriceTag>("PriceTag");
    // The autoplay bot.
    r.Register<AutoplayBot>("AutoplayBot");
    // Advertising placements.
    r.Register<AfterLevelAdINTER>("AfterLevelAdINTER");
    // PlayFlow::TakeOfferForAd looks this one up in the world and leaves the offer running when it
    // finds none.
    r.Register<INTERAddTime>("INTERAddTime");
    r.Register<INTERDummy>("INTERDummy");
    r.Register<RewardedAdDoubleCoins>("RewardedAdDoubleCoins");
    r.Register<RewardedAdPowerUp>("RewardedAdPowerUp");
    r.Register<RewardedAdUnlockSkin>("RewardedAdUnlockSkin");
    RegisterHouseAdCards();
}

}  // namespace glint
