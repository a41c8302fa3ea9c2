// The classic level screen in a real window (Xvfb, Mesa's software OpenGL): the play display
// of "Level 1" in landscape and portrait, and the completion panel, each checked against the
// engine's own layout of the same scene. Skipped when xvfb-run is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"
#include "tests/game/classic/classic_level.h"
#include "window/window_run.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

Vec3 Hex(uint32_t v) { return Vec3((v >> 16) & 255, (v >> 8) & 255, v & 255) / 255.0f; }

// Runs `scene` from `assets` in a window of w x h for `seconds` and reads the last frame.
Screenshot RunLevel(const std::string& name, const std::string& assets, const std::string& scene,
                    int w, int h, double seconds) {
    return RunWindowed(
        WindowedRun("classic_" + name, scene, seconds).Assets(assets).Size(w, h).Flags("--seed 3"));
}

// Where the layout puts a widget of the scene on a w x h screen, in pixels.
class Layout {
public:
    Layout(const std::string& assets, const std::string& scene, const std::string& text, int w,
           int h)
        : harness_(assets) {
        // The screen's shape first: an upright screen lays the widgets out differently.
        harness_.world().SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
        if (text.empty())
            harness_.Load(scene);
        else
            harness_.LoadText(text, scene);
        harness_.Step();
        screen_.pixels = {static_cast<float>(w), static_cast<float>(h)};
    }
    Rect operator()(const std::string& object) {
        return WidgetPixelRect(*harness_.Object(object).GetComponent<Widget>(), screen_);
    }

private:
    Harness harness_;
    ScreenLayout screen_;
};

void ExpectColour(const Screenshot& s, Vec2 at, Vec3 want, const std::string& what,
                  float tolerance = 0.08f) {
    const Vec3 got = s.At(at.x, at.y);
    EXPECT_LT(glm::length(got - want), tolerance)
        << what << " at " << at.x << "," << at.y << ": got " << got.x << " " << got.y << " "
        << got.z;
}

// Pixels of the rectangle close to `colour`.
int Count(const Screenshot& s, const Rect& r, Vec3 colour, float tolerance = 0.12f) {
    return CountPixels(s, r, [&](Vec3 c) { return glm::length(c - colour) < tolerance; });
}

bool Inside(const Rect& r, int w, int h) {
    return r.x0 >= 0 && r.y0 >= 0 && r.x1 <= w && r.y1 <= h;
}

// The play display: the pause and sound buttons' faces, light text in the diamond, timer and
// coin counters, the diamond and coin icons, and the four power-up buttons, all on screen.
void CheckPlayDisplay(const Screenshot& s, Layout& at, int w, int h) {
    ASSERT_EQ(s.w, w);
    ASSERT_EQ(s.h, h);
    for (const char* button : {"PauseButton", "MuteButton"}) {
        const Rect r = at(button);
        ASSERT_TRUE(Inside(r, w, h)) << button;
        ExpectColour(s, {r.x0 + r.width() * 0.15f, r.y0 + r.height() * 0.75f}, Hex(0x2866dd),
                     button);
    }
    for (const char* label : {"DiamondText", "TimerText", "CoinText"}) {
        const Rect r = at(label);
        ASSERT_TRUE(Inside(r, w, h)) << label;
        EXPECT_GT(Count(s, r, Vec3(1.0f)), 30) << "no text in " << label;
    }
    const Rect gem = at("Diamond Counter Icon"), coin = at("Coin Counter Icon");
    EXPECT_GT(Count(s, gem, Hex(0x44d7f5), 0.2f), 20) << "no diamond icon";
    EXPECT_GT(Count(s, coin, Hex(0xffd23f), 0.2f), 20) << "no coin icon";
    for (const char* b : {"MGButton", "SpeedButton", "JumpButton", "MapButton"}) {
        const Rect r = at(b);
        ASSERT_TRUE(Inside(r, w, h)) << b;
        // The badge with the stored count sits on the button's top right corner.
        const Rect badge = at(std::string(b) + " Badge");
        EXPECT_GT(Count(s, badge, Hex(0xc8324f), 0.15f), 40) << b << " has no count badge";
    }
}

class ClassicWindow : public WindowTest {};

TEST_F(ClassicWindow, ThePlayDisplayOfLevelOneInLandscapeAndPortrait) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const Screenshot s =
            RunLevel("play_" + std::to_string(w), GLINT_ASSETS_DIR, "Level 1", w, h, 0.6);
        Layout at("", "Level 1", "", w, h);
        CheckPlayDisplay(s, at, w, h);
    }
}

TEST_F(ClassicWindow, TheCompletionPanelShowsTheCoinsWonAndItsButtons) {
    // A level whose only diamond and coin wait on the spawn point: won in the first frames.
    const fs::path assets = fs::path(::testing::TempDir()) / "glint_classic_window_assets";
    fs::create_directories(assets / "scenes");
    for (const char* linked : {"templates", "shared"})
        if (!fs::exists(assets / linked))
            fs::create_directory_symlink(fs::path(GLINT_ASSETS_DIR) / linked, assets / linked);
    const std::string level = ClassicLevel(
        0, Placed("Gem", "Diamond", {0, 0.8f, -9.6f}) + Placed("Coin", "Coin", {0, 0.7f, -10.2f}));
    std::ofstream(assets / "scenes" / "Level 3.json") << level;
    const Screenshot s = RunLevel("won", assets.string(), "Level 3", 1280, 720, 0.8);
    ASSERT_EQ(s.w, 1280);
    Layout at(assets.string(), "Level 3", "", 1280, 720);
    const Rect card = at("Completed Card"), head = at("Completed Card Header");
    ExpectColour(s, {card.x0 + 30, card.y1 - 12}, Hex(0xfffaf0), "card");
    ExpectColour(s, {head.x0 + 40, head.y0 + head.height() / 2}, Hex(0xffb703), "header");
    EXPECT_GT(Count(s, at("Completed Card Title"), Vec3(1.0f)), 300) << "no title";
    // One coin was won: dark digits beside the coin.
    EXPECT_GT(Count(s, at("FinishCoinText1"), Hex(0x23304a), 0.15f), 60) << "no coins won";
    EXPECT_GT(Count(s, at("FinishCoinText1 Coin"), Hex(0xffd23f), 0.2f), 100) << "no coin";
    const Rect next = at("Completed Next"), twice = at("DoubleButton1");
    ExpectColour(s, {next.x1 - 12, next.y0 + next.height() * 0.75f}, Hex(0x2ec27e), "next");
    ExpectColour(s, {twice.x1 - 12, twice.y0 + twice.height() * 0.75f}, Hex(0x7a45e6), "double");
    EXPECT_GT(Count(s, next, Vec3(1.0f)), 150) << "no label on the next button";
    // The play display is gone: no steering buttons where they were.
    const Rect up = at("UpButton");
    EXPECT_LT(Count(s, up, Hex(0xffffff), 0.1f), up.width() * up.height() / 4);
}

}  // namespace
}  // namespace glint::test
