#pragma once
// Checks for play screens on phones held either way: every shown button of a scene stays on the
// screen and no two overlap, so a thumb on one never presses another; and every panel of a
// screen fits the screen with text large enough to read.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace glint {
class GameObject;
class World;
}  // namespace glint

namespace glint::test {

// The screens the play scenes are checked on: landscape and upright, 16:9, 4:3 and 19.5:9.
const std::vector<Vec2>& PhoneScreens();

// Loads `scene` (from the game's assets) on a screen of `pixels`, runs two frames and reports
// every button off the screen or overlapping another; `minButtons` guards against a scene that
// shows nearly nothing.
void ExpectButtonsOnScreenAndApart(const std::string& scene, Vec2 pixels, size_t minButtons);

// Phone screens (16:9 and longer, either way up), where text must stay readable; the 4:3
// screens are tablets, whose pixels are larger.
bool IsPhoneScreen(Vec2 pixels);
// The smallest text, in pixels, that reads comfortably on a phone: a 32nd of the shorter side,
// 22.5 px on a 720 x 1280 phone and 33.75 px on a 1080 x 2340 one (about 11 dp either way).
float ReadableTextPixels(Vec2 pixels);

// Checks what `world` shows on a screen of `pixels`: every shown widget inside the screen; every
// text inside its box (measured with the game's fonts) and, on phones, at least the readable
// size; and no two buttons that take touches overlapping (a button under a modal's backdrop
// takes none).
void ExpectShownWidgetsFit(World& world, Vec2 pixels);

// No drawn part of one group (a widget with something to see: a button, a picture, a coloured
// panel, the ink of a text) overlaps a drawn part of another. Hidden groups are left out.
void ExpectApart(World& world, Vec2 pixels, const std::vector<GameObject*>& groups);

// One view of a play screen: `panel` shown and the other panels of the screen hidden, as the
// screen itself shows them. Each entry of `groupsOf` names objects whose shown children, taken
// together, must stay apart.
struct ScreenView {
    std::string panel;
    std::vector<std::vector<std::string>> groupsOf;
    std::vector<std::string> show = {};  // shown too (a badge the screen picks, the minimap)
    std::vector<std::string> hide = {};  // hidden too (the map button the minimap replaces)
};

// Loads `scene` on a screen of `pixels`, sets the labels of `texts` to the longest text they
// take, and checks every view with ExpectShownWidgetsFit and ExpectApart.
void ExpectViewsFit(const std::string& scene, Vec2 pixels, const std::vector<std::string>& panels,
                    const std::vector<ScreenView>& views,
                    const std::vector<std::pair<std::string, std::string>>& texts);

}  // namespace glint::test
