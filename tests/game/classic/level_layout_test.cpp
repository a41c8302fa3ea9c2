// The screen of a classic level on phones held either way: every shown button stays on the
// screen and no two buttons overlap; every panel fits the screen, its parts apart and its text
// readable.
#include <gtest/gtest.h>

#include "support/button_layout.h"

namespace glint::test {
namespace {

TEST(LevelLayout, PlayButtonsStayOnScreenAndApartInBothOrientations) {
    // Pause, sound, the four power-ups and the four steering buttons.
    for (Vec2 screen : PhoneScreens()) ExpectButtonsOnScreenAndApart("Level 3", screen, 10);
}

TEST(LevelLayout, EveryPanelFitsTheScreenAndReadsInBothOrientations) {
    const std::vector<std::string> panels = {"PlayingCanvas", "PauseCanvas", "IncreaseTimeCanvas",
                                             "TimeUpCanvas", "CompletedCanvas"};
    const std::vector<ScreenView> views = {
        {"PlayingCanvas", {{"PlayingCanvas"}, {"PowerUps"}}},
        // The map power-up puts the minimap up in place of its button.
        {"PlayingCanvas", {{"PlayingCanvas"}}, {"MiniMap"}, {"MapButton"}},
        {"PauseCanvas", {{"Pause Card"}}},
        {"IncreaseTimeCanvas", {{"Offer Card"}}},
        {"TimeUpCanvas", {{"Time Up Card"}}},
        {"CompletedCanvas", {{"Completed Card"}}},
    };
    // The widest numbers the labels show: the most diamonds a level has, coins won doubled.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"DiamondText", "88 / 88"}, {"TimerText", "3 : 00"},    {"CoinText", "999"},
        {"FinishCoinText1", "999"}, {"FinishCoinText2", "999"}, {"MGText", "99"},
        {"SpeedText", "99"},        {"JumpText", "99"},         {"MapText", "99"},
        {"OfferSecondsText", "9"}};
    for (Vec2 screen : PhoneScreens()) ExpectViewsFit("Level 3", screen, panels, views, texts);
}

}  // namespace
}  // namespace glint::test
