// The screen of every arena mode on phones held either way: every shown button stays on the
// screen and no two buttons overlap; every panel fits the screen, its parts apart and its text
// readable.
#include <gtest/gtest.h>

#include "game/arena/arena_screen.h"
#include "game/arena/modes_time.h"
#include "support/button_layout.h"

namespace glint::test {
namespace {

TEST(ArenaLayout, PlayButtonsStayOnScreenAndApartInBothOrientations) {
    // Pause, sound, speed (and jump) and the four steering buttons.
    for (const char* scene : {"Collect Diamonds 1", "One Diamond 1"})
        for (Vec2 screen : PhoneScreens()) ExpectButtonsOnScreenAndApart(scene, screen, 7);
}

TEST(ArenaLayout, EveryPanelFitsTheScreenAndReadsInBothOrientations) {
    const std::vector<std::string> panels = {"Playing Canvas", "Pause Canvas",
                                             "Increase Time Canvas", "Completed Canvas",
                                             "Next Canvas"};
    const std::vector<ScreenView> views = {
        {"Playing Canvas", {{"Playing Canvas", "Controls Canvas"}, {"Arrows"}}},
        // At its reward mark the minimap comes up in place of the map button.
        {"Playing Canvas", {{"Playing Canvas", "Controls Canvas"}}, {"MiniMap"}, {"Map Button"}},
        {"Pause Canvas", {{"Pause Canvas Card"}}},
        {"Increase Time Canvas", {{"Increase Time Canvas Card"}}},
        {"Completed Canvas", {{"Completed Canvas Card"}}, {"Rank Badge 1"}},
        {"Next Canvas", {{"Next Canvas Card"}}},
    };
    // The widest texts the labels take: the no-network notice in place of the reward countdown,
    // the longest mode name.
    std::vector<std::pair<std::string, std::string>> texts = {
        {"Timer Text", "2 : 00"},
        {"Reward Text", ModesTime::kNoNetworkNotice},
        {"Diamonds Left", "999"},
        {"Speed Count", "99"},
        {"Finish EXP", "24"},
        {"Offer Seconds", "6"},
        {"Next Text", std::string(ArenaScreen::kNextOneIs) + "Collect Diamonds"}};
    const std::vector<std::pair<std::string, std::string>> scores = {
        {"Ch0 Score", "99"}, {"Ch1 Score", "99"}, {"Ch2 Score", "99"}, {"Ch3 Score", "99"}};
    for (const char* scene :
         {"Collect Diamonds 1", "One Diamond 1", "Catch 1", "Diamond Rain 1", "Jumpy Diamonds 1"}) {
        const bool scored = std::string(scene) != "One Diamond 1";
        std::vector<std::pair<std::string, std::string>> all = texts;
        if (scored) all.insert(all.end(), scores.begin(), scores.end());
        if (scored) all.emplace_back("Jump Count", "99");
        for (Vec2 screen : PhoneScreens()) ExpectViewsFit(scene, screen, panels, views, all);
    }
}

}  // namespace
}  // namespace glint::test
