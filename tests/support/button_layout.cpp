#include "support/button_layout.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/input/input_router.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"

namespace glint::test {

const std::vector<Vec2>& PhoneScreens() {
    static const std::vector<Vec2> screens = {{1280, 720}, {720, 1280},  {1024, 768},
                                              {768, 1024}, {2340, 1080}, {1080, 2340}};
    return screens;
}

namespace {
bool Overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 - 0.5f && b.x0 < a.x1 - 0.5f && a.y0 < b.y1 - 0.5f && b.y0 < a.y1 - 0.5f;
}
}  // namespace

void ExpectButtonsOnScreenAndApart(const std::string& scene, Vec2 pixels, size_t minButtons) {
    SCOPED_TRACE(scene + " at " + std::to_string(int(pixels.x)) + "x" +
                 std::to_string(int(pixels.y)));
    Harness h;
    h.world().SetScreenSize(pixels);
    h.world().input().screen().pixels = pixels;
    h.Load(scene);
    h.Step(2);
    ScreenLayout layout;
    layout.pixels = pixels;
    std::vector<Widget*> widgets;
    CollectWidgets(h.world(), widgets);
    std::vector<std::pair<std::string, Rect>> buttons;
    for (Widget* w : widgets)
        if (dynamic_cast<Button*>(w) && w->gameObject().activeInHierarchy())
            buttons.emplace_back(w->gameObject().name(), WidgetPixelRect(*w, layout));
    ASSERT_GE(buttons.size(), minButtons);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Rect& r = buttons[i].second;
        EXPECT_TRUE(r.x0 >= -0.5f && r.y0 >= -0.5f && r.x1 <= pixels.x + 0.5f &&
                    r.y1 <= pixels.y + 0.5f)
            << buttons[i].first << " leaves the screen";
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(r, buttons[j].second))
                << buttons[i].first << " overlaps " << buttons[j].first;
    }
}

}  // namespace glint::test
