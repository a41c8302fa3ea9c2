// An arena match in a real window, held sideways and upright: the glint binary under a virtual X
// server (Mesa's software OpenGL), its last frame read back and checked against the screen's own
// layout: the live ranking, the clock and the power-up buttons while playing, and the completion
// panel with its rank badge, experience and buttons once the last diamond is taken. Skipped
// without xvfb-run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"
#include "window/window_run.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

Vec3 Hex(uint32_t v) { return Vec3((v >> 16) & 255, (v >> 8) & 255, v & 255) / 255.0f; }

std::function<bool(Vec3)> Near(uint32_t hex, float tolerance = 0.06f) {
    const Vec3 want = Hex(hex);
    return [want, tolerance](Vec3 c) { return glm::length(c - want) < tolerance; };
}

// Plays `scene` from `assets` in a window of `w` x `h` for `seconds`, with an optional input
// script.
Screenshot Play(const std::string& tag, const std::string& assets, const std::string& scene,
                double seconds, const std::string& script = "", int w = 1280, int h = 720) {
    return RunWindowed(WindowedRun("arena_" + tag, scene, seconds)
                           .Assets(assets)
                           .Size(w, h)
                           .Script(script)
                           .Flags("--seed 4"));
}

// Where the screen's layout puts the widget of `object`, in pixels of a window of `size`.
class Layout {
public:
    Layout(const std::string& assets, const std::string& scene, Vec2 size = {1280, 720})
        : h_(assets) {
        screen_.pixels = size;
        h_.world().SetScreenSize(size);
        h_.Load(scene);
    }
    Rect operator()(const std::string& object) {
        return WidgetPixelRect(*h_.Object(object).GetComponent<Widget>(), screen_);
    }
    // The face of a button: low on its left, below the glossy band and clear of its label.
    Vec2 Face(const std::string& button) {
        const Rect r = (*this)(button);
        return {r.x0 + r.width() * 0.06f, r.y0 + r.height() * 0.75f};
    }

private:
    Harness h_;
    ScreenLayout screen_;
};

// A small arena that ends at once: the player starts facing its one diamond, three steps away;
// the rivals start on the same point and walk off the other way.
constexpr const char* kQuickFinish = R"({"navigation": {"cellSize": 0.25, "agentRadius": 0.4},
  "objects": [
    {"name": "Arena Screen", "template": "Collect Diamonds Screen"},
    {"name": "Match Clock", "components": [{"type": "ModesTime", "TimerText": "Timer Text",
      "RewardText": "Reward Text", "MinutesLeft": 1, "RewardingSeconds": [20]}]},
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
      {"type": "Block", "size": [30, 1, 30], "color": "#8fd694", "walkable": true}]},
    {"name": "Spawn", "template": "SpawnPoint", "position": [0, 0, -4]},
    {"name": "Diamond 1", "template": "Diamond", "position": [0, 0.8, -1]},
    {"name": "Destination 1", "tag": "Destination", "position": [-10, 0.5, -12],
     "components": [{"type": "TriggerVolume", "radius": 1.0}]},
    {"name": "Destination 2", "tag": "Destination", "position": [10, 0.5, -12],
     "components": [{"type": "TriggerVolume", "radius": 1.0}]}]})";

// The play display: each character's colour in the ranking, the clock's digits, the reward
// countdown, the map's place holder and the power-up buttons with their count badges.
void ExpectPlayDisplay(const Screenshot& f, Layout& at) {
    // Each character's colour stripe in the ranking.
    for (uint32_t colour : {0xf5c02au, 0x3a7bfdu, 0xe63946u, 0x43c467u})
        EXPECT_GT(CountPixels(f, at("Ranking"), Near(colour)), 250) << std::hex << colour;
    // The clock's digits, the reward countdown, the map's place holder.
    const auto white = [](Vec3 c) { return c.x > 0.9f && c.y > 0.9f && c.z > 0.9f; };
    EXPECT_GT(CountPixels(f, at("Timer Text"), white), 300);
    EXPECT_GT(CountPixels(f, at("Reward Text"), [](Vec3 c) { return c.x > 0.85f && c.z < 0.8f; }),
              150);
    EXPECT_GT(CountPixels(f, at("Map Label"), white), 100);
    // The two power-up buttons with their red count badges.
    for (const char* badge : {"Speed Count Badge", "Jump Count Badge"})
        EXPECT_GT(CountPixels(f, at(badge), Near(0xc62a37)), 600) << badge;
    // None to spend yet: the speed button is greyed, as an empty one on the classic screen,
    // with little of its live orange left.
    const Rect speed = at("Speed Button");
    EXPECT_LT(
        CountPixels(f, speed, [](Vec3 c) { return c.x > 0.85f && c.y > 0.5f && c.y < 0.75f; }),
        static_cast<int>(speed.width() * speed.height() / 10));
}

class ArenaWindow : public WindowTest {};

TEST_F(ArenaWindow, AMatchInPlayShowsTheRankingTheClockAndThePowerUps) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const Screenshot f = Play("play_" + std::to_string(w), GLINT_ASSETS_DIR,
                                  "Collect Diamonds 2", 1.5, "", w, h);
        ASSERT_EQ(f.w, w);
        ASSERT_EQ(f.h, h);
        Layout at(GLINT_ASSETS_DIR, "Collect Diamonds 2",
                  {static_cast<float>(w), static_cast<float>(h)});
        ExpectPlayDisplay(f, at);
    }
}

TEST_F(ArenaWindow, TheCompletionPanelShowsTheBadgeTheExperienceAndItsButtons) {
    // The game's assets with the quick arena beside its own scenes.
    const fs::path assets = fs::path(::testing::TempDir()) / "glint_arena_window_assets";
    fs::remove_all(assets);
    fs::copy(GLINT_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / "scenes" / "Quick Finish.json") << kQuickFinish;
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const Screenshot f = Play("finish_" + std::to_string(w), assets.string(), "Quick Finish",
                                  2.5, "0.2 key-down w\n", w, h);
        ASSERT_EQ(f.w, w);
        Layout at(assets.string(), "Quick Finish", {static_cast<float>(w), static_cast<float>(h)});
        // The player took the only diamond: first place, the gold badge, 10 points.
        EXPECT_GT(CountPixels(f, at("Rank Badge 1"), Near(0xffc933, 0.1f)), 1500);
        EXPECT_GT(CountPixels(f, at("Finish EXP"), Near(0xffd23f, 0.1f)), 300);
        const std::pair<const char*, uint32_t> buttons[] = {
            {"Double EXP Button", 0xff9f1c}, {"Next Button", 0x2ecc71}, {"Home Button", 0xf3722c}};
        for (const auto& [button, colour] : buttons) {
            const Vec2 p = at.Face(button);
            EXPECT_LT(glm::length(f.At(p.x, p.y) - Hex(colour)), 0.06f) << button;
        }
        // The card over the dimmed arena, and the playing panel gone from the top.
        const Rect card = at("Completed Canvas Card");
        EXPECT_LT(glm::length(f.At(card.x0 + 16, card.y0 + card.height() / 2) - Hex(0x24305e)),
                  0.08f);
        EXPECT_LT(CountPixels(f, at("Timer Text"), [](Vec3 c) { return c.x > 0.9f && c.y > 0.9f; }),
                  20);
    }
}

}  // namespace
}  // namespace glint::test
