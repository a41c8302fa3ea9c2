// The play display of every arena mode on phones held either way: every shown button stays on
// the screen and no two buttons overlap.
#include <gtest/gtest.h>

#include "support/button_layout.h"

namespace glint::test {
namespace {

TEST(ArenaLayout, PlayButtonsStayOnScreenAndApartInBothOrientations) {
    // Pause, sound, speed (and jump) and the four steering buttons.
    for (const char* scene : {"Collect Diamonds 1", "One Diamond 1"})
        for (Vec2 screen : PhoneScreens()) ExpectButtonsOnScreenAndApart(scene, screen, 7);
}

}  // namespace
}  // namespace glint::test
