// The play display of a classic level on phones held either way: every shown button stays on
// the screen and no two buttons overlap.
#include <gtest/gtest.h>

#include "support/button_layout.h"

namespace glint::test {
namespace {

TEST(LevelLayout, PlayButtonsStayOnScreenAndApartInBothOrientations) {
    // Pause, sound, the four power-ups and the four steering buttons.
    for (Vec2 screen : PhoneScreens()) ExpectButtonsOnScreenAndApart("Level 3", screen, 10);
}

}  // namespace
}  // namespace glint::test
