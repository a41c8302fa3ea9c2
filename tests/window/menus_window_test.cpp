// The four menus in a real window: the game runs under a virtual X server (Xvfb, Mesa's
// software OpenGL), a script walks from the main menu to a menu, and the screenshot shows the
// menu's widgets where the layout puts them, with its characters in 3D. Skipped when xvfb-run is
// not installed (tools/install-deps.sh --with-test-tools).
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"
#include "window/window_run.h"

namespace glint::test {
namespace {

// Starts the game in the main menu on a fresh record, clicks `button` (if any) at 0.3 s and
// takes the screenshot at 1.2 s, in a window of `size` pixels.
Screenshot Shoot(const std::string& name, const std::string& button, Vec2 size) {
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    Screenshot p = RunWindowed(WindowedRun("menu_" + name, "Main Menu", 1.2)
                                   .Size(w, h)
                                   .Script(button.empty() ? "" : "0.3 click " + button + "\n"));
    if (p.rgb.empty()) return p;
    EXPECT_EQ(p.w, w);
    EXPECT_EQ(p.h, h);
    return p;
}

// Where the engine's own layout puts a widget of a menu on a screen of `size` pixels.
Rect Where(const std::string& scene, const std::string& object, Vec2 size) {
    Harness h;
    h.world().SetScreenSize(size);
    h.Load(scene);
    h.Step();
    ScreenLayout screen;
    screen.pixels = size;
    return WidgetPixelRect(*h.Object(object).GetComponent<Widget>(), screen);
}

Vec3 Hex(uint32_t v) { return Vec3((v >> 16) & 255, (v >> 8) & 255, v & 255) / 255.0f; }

// A button's face, low on its right side: below the glossy band, clear of picture and label.
void ExpectButtonFace(const Screenshot& p, const Rect& r, uint32_t colour,
                      const std::string& what) {
    const Vec3 got = p.At(r.x1 - r.width() * 0.05f, r.y0 + r.height() * 0.72f);
    EXPECT_LT(glm::length(got - Hex(colour)), 0.08f)
        << what << ": got " << got.x << " " << got.y << " " << got.z;
}

// Distinct colours inside a rectangle: a drawn character, text or a picture make many.
size_t Colours(const Screenshot& p, const Rect& r) {
    std::set<uint32_t> seen;
    for (int y = static_cast<int>(r.y0) + 2; y < static_cast<int>(r.y1) - 2; ++y)
        for (int x = static_cast<int>(r.x0) + 2; x < static_cast<int>(r.x1) - 2; ++x) {
            const size_t i = (static_cast<size_t>(y) * p.w + x) * 3;
            seen.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
        }
    return seen.size();
}

class MenuWindow : public WindowTest {
protected:
    const Vec2 wide{1280, 720};
    const Vec2 upright{720, 1280};
};

TEST_F(MenuWindow, TheMainMenuShowsItsButtonsAndTheDancingCharacters) {
    for (Vec2 size : {wide, upright}) {
        SCOPED_TRACE(size.x);
        const Screenshot p = Shoot("main" + std::to_string(int(size.x)), "", size);
        if (p.rgb.empty()) continue;
        ExpectButtonFace(p, Where("Main Menu", "StartButton", size), 0x3ccf6e, "play");
        ExpectButtonFace(p, Where("Main Menu", "ShopButton", size), 0xff9f43, "shop");
        ExpectButtonFace(p, Where("Main Menu", "SkinsButton", size), 0x6a55f0, "skins");
        // Between the panel and the buttons the characters stand: the red one and the one in
        // the blue coat, colours found nowhere else on the menu.
        const Rect top = Where("Main Menu", "EXP Panel", size);
        const Rect bottom = Where("Main Menu", "StartButton", size);
        const Rect stage{0, top.y1, size.x, bottom.y0};
        EXPECT_GT(
            CountPixels(p, stage, [](Vec3 c) { return c.x > 0.55f && c.y < 0.3f && c.z < 0.35f; }),
            300)
            << "no red character";
        EXPECT_GT(
            CountPixels(p, stage, [](Vec3 c) { return c.z > 0.6f && c.x < 0.35f && c.y < 0.6f; }),
            300)
            << "no blue character";
        EXPECT_GT(Colours(p, Where("Main Menu", "ProgressText", size)), 20u) << "no text";
    }
}

TEST_F(MenuWindow, TheChooserShowsLevelOneOpenLevelTwoLockedAndTheModes) {
    const Screenshot p = Shoot("chooser", "StartButton", wide);
    if (p.rgb.empty()) return;
    ExpectButtonFace(p, Where("Level Choose", "Level 1 Button", wide), 0xffc933, "level 1");
    // A locked level is covered by its grey overlay with the lock in its middle.
    const Rect two = Where("Level Choose", "Level 2 Button", wide);
    EXPECT_LT(glm::length(p.At(two.x0 + 12, two.y0 + two.height() / 2) - Hex(0x4a5578)), 0.08f);
    EXPECT_GT(Colours(p, Where("Level Choose", "Lock Picture 2", wide)), 30u);
    ExpectButtonFace(p, Where("Level Choose", "Mode Random", wide), 0xffc933, "random");
}

TEST_F(MenuWindow, TheShopShowsItsCardsWithPricesInBothOrientations) {
    for (Vec2 size : {wide, upright}) {
        SCOPED_TRACE(size.x);
        const Screenshot p = Shoot("shop" + std::to_string(int(size.x)), "ShopButton", size);
        if (p.rgb.empty()) continue;
        for (const char* item : {"Speed", "Jump", "Map", "MG"}) {
            // A fresh record has no coins: every price is out of reach.
            ExpectButtonFace(p, Where("Shop", std::string("Buy ") + item, size), 0x5a6688, item);
            ExpectButtonFace(p, Where("Shop", std::string("Free ") + item, size), 0xff5a7a, item);
            EXPECT_GT(Colours(p, Where("Shop", std::string(item) + " Icon", size)), 30u) << item;
        }
    }
}

TEST_F(MenuWindow, TheSkinsScreenShowsEachCharacterInItsCard) {
    const Screenshot p = Shoot("skins", "SkinsButton", wide);
    if (p.rgb.empty()) return;
    const uint32_t backdrops[] = {0xffe7a3, 0xcfe0ff, 0xffd0c2, 0xd9f2e4};
    for (int k = 0; k < 4; ++k) {
        const Rect view = Where("Skins", "Skin View " + std::to_string(k), wide);
        // The camera's backdrop near the top corner, a shaded character in the middle.
        EXPECT_LT(glm::length(p.At(view.x0 + 14, view.y0 + 14) - Hex(backdrops[k])), 0.06f) << k;
        const Rect middle{view.x0 + view.width() * 0.3f, view.y0 + view.height() * 0.2f,
                          view.x1 - view.width() * 0.3f, view.y1 - view.height() * 0.3f};
        const Vec3 backdrop = Hex(backdrops[k]);
        const int drawn =
            CountPixels(p, middle, [&](Vec3 c) { return glm::length(c - backdrop) > 0.25f; });
        EXPECT_GT(drawn, static_cast<int>(middle.width() * middle.height() * 0.15f))
            << "no character in view " << k;
    }
    // First run: skin 0 in use, the others locked.
    EXPECT_GT(Colours(p, Where("Skins", "CH1Tick", wide)), 30u);
    ExpectButtonFace(p, Where("Skins", "LockedButton2", wide), 0xff9f43, "try");
}

}  // namespace
}  // namespace glint::test
