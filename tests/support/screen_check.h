#pragma once
// The layout check of a screen on a phone: what a world shows, laid out by the engine's own
// layout for a screen of that shape, must be usable and readable.
//
// Shapes are given as phones give them: a size in dp (a browser's CSS pixels) and a device
// pixel ratio. The window has dp x ratio pixels, its density is 160 x ratio pixels per inch (a
// dp is 1/160 inch), and the safe area keeps clear of a phone's status bar, notch and home bar
// (insets in dp, below). On such a screen:
//   - no two pressable widgets (shown buttons a finger at their centre reaches) overlap;
//   - every pressable widget lies wholly on the screen inside the safe area and is at least
//     48 dp (about 9 mm) on its shorter side;
//   - every text is whole: inside its box, its backdrop and the safe area, and nothing drawn
//     later covers part of it (a text wholly under an opaque layer is hidden, not covered);
//   - every text is at least 12 dp high, with a contrast of at least 4.5:1 against the widgets
//     it is drawn on (laid over one another); a text with no widget behind some of it lies on
//     the moving 3D scene, whose colour is not known: it needs a backdrop.
// What lies under a modal backdrop (a widget that takes touches over the whole screen) is out
// of view and not checked.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/layout.h"

namespace glint {
class World;
}

namespace glint::test {

class Harness;

struct PhoneShape {
    std::string name;  // e.g. "412x915"
    Vec2 dp;           // the screen in dp (CSS pixels)
    float ratio;       // window pixels per dp
    SafeArea insetsDp;
    float dpi = 0;  // the density the game reads; 0: 160 a dp
    // The window's pixels, density and safe area.
    ScreenLayout Layout() const;
};

// 360 x 800, 390 x 844 and 412 x 915 phones upright and sideways, a 768 x 1024 tablet, and
// 1280 x 720 and 1920 x 1080 desktop windows.
const std::vector<PhoneShape>& PhoneShapes();

// The same phones in a browser: the page draws at most 2 pixels per CSS pixel, with the density
// the game reads there.
PhoneShape InBrowser(const PhoneShape& phone);

// Lays the harness's world out on `shape` (the screen size and the input's layout) and runs a
// frame so that upright layouts follow.
void UseShape(Harness& h, const PhoneShape& shape);

// Checks what `world` shows now on `shape`; each fault is a test failure naming the widget.
void ExpectScreenWorks(World& world, const PhoneShape& shape);

// What a player sees of a screen laid out as `layout`, in window pixels: the pressable widgets
// in view (with their faces) and the texts that nothing hides or covers (with their ink and
// colour), for a check of a real frame against the layout.
struct SeenWidget {
    std::string path;
    Rect rect;
    Vec4 color;
};
struct ScreenContents {
    std::vector<SeenWidget> pressable;
    std::vector<SeenWidget> texts;
};
ScreenContents SeenOn(World& world, const ScreenLayout& layout);

}  // namespace glint::test
