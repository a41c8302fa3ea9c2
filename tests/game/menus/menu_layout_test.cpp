// The real menus keep every shown widget on the screen of a phone held either way.
#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "menu_support.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// Loads each of the four menus at two landscape and two portrait sizes, runs one frame and checks
// the pixel rectangle of every collected widget against the screen edges. Each pairing gets its
// own harness, so no state carries over.
TEST(MenuLayout, EveryShownMenuWidgetStaysOnScreenInBothOrientations) {
    for (Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280), Vec2(1080, 2340), Vec2(2340, 1080)})
        for (const char* menu : {"Main Menu", "Level Choose", "Shop", "Skins"}) {
            SCOPED_TRACE(std::string(menu) + " at " + std::to_string(int(screen.x)) + "x" +
                         std::to_string(int(screen.y)));
            Harness h(MenuAssets());
            // Set before the load so that the scene's first frame already runs at this size, the
            // same one the layout below measures with.
            h.world().SetScreenSize(screen);
            h.Load(menu);
            h.Step();
            ScreenLayout layout;
            layout.pixels = screen;
            std::vector<Widget*> widgets;
            CollectWidgets(h.world(), widgets);
            for (Widget* w : widgets) {
                const Rect r = WidgetPixelRect(*w, layout);
                // Half a pixel of slack absorbs float rounding: on a 1280 wide screen a right edge
                // at 1280.5 passes and one at 1281 fails.
                EXPECT_GE(r.x0, -0.5f) << w->gameObject().name();
                EXPECT_GE(r.y0, -0.5f) << w->gameObject().name();
                EXPECT_LE(r.x1, screen.x + 0.5f) << w->gameObject().name();
                EXPECT_LE(r.y1, screen.y + 0.5f) << w->gameObject().name();
            }
        }
}

}  // namespace
}  // namespace glint::test
