/*
 * Loads scenes on a chosen screen size and compares the pixel rectangles of their widgets,
 * reporting misfits through gtest expectations that let the remaining checks go on. Widgets
 * collected from the world become rectangles through a ScreenLayout; for texts, the fonts shared
 * by GameFonts give the extent of the ink. ExpectButtonsOnScreenAndApart and ExpectViewsFit build
 * their own Harness, while ExpectShownWidgetsFit and ExpectApart inspect a world the caller has
 * already loaded, so the pixels passed to them must be the size that world was set to.
 */
#include "support/button_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/input/input_router.h"
#include "engine/render/text.h"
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
    // Half a pixel of contact is tolerated, so neighbours that share an edge do not count: with a
    // ending at x = 100, b starting at 99.6 is apart (99.6 is not below 99.5), but b starting at
    // 99 overlaps if the y ranges do too.
    return a.x0 < b.x1 - 0.5f && b.x0 < a.x1 - 0.5f && a.y0 < b.y1 - 0.5f && b.y0 < a.y1 - 0.5f;
}

bool OnScreen(const Rect& r, Vec2 pixels) {
    return r.x0 >= -0.5f && r.y0 >= -0.5f && r.x1 <= pixels.x + 0.5f && r.y1 <= pixels.y + 0.5f;
}

std::string PathOf(const GameObject& o) {
    // Recurses up to the root, so the path reads root first and tells apart objects that share a
    // name.
    return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

ScreenLayout LayoutOf(Vec2 pixels) {
    ScreenLayout layout;
    // Only the pixel size is set; the other fields keep ScreenLayout's defaults. LoadOn likewise
    // changes only the pixels of the router's screen.
    layout.pixels = pixels;
    return layout;
}

// The game's two fonts, loaded once, to measure text as the renderer lays it out.
struct Fonts {
    GlyphAtlas atlas;
    Font regular, bold;
    std::string error;
    Fonts() {
        // Bold is tried only after regular has loaded, so a message about the regular font is not
        // overwritten by a second attempt.
        if (regular.Load(kRegularFontPath, atlas, &error)) bold.Load(kBoldFontPath, atlas, &error);
    }
    Font* Get(bool isBold) {
        Font& f = isBold ? bold : regular;
        return f.loaded() ? &f : nullptr;
    }
};

Fonts& GameFonts() {
    // Built on the first call and kept until exit; a failed load is not tried again.
    static Fonts fonts;
    return fonts;
}

// Where the ink of `text` at `px` falls in `box`: aligned as the renderer aligns it, its block
// of lines centred vertically.
Rect InkRect(std::string_view text, float px, Rect box, TextAlign align, Font& font) {
    const float width = font.Measure(text, px);
    // One line more than there are line breaks, so a text without any still has the height of one
    // line.
    const float lines = 1.0f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    const float height = font.LineHeight(px) * lines;
    // In a box from x = 100 to 300, a text 80 wide starts at 160 when centred, 100 at the left and
    // 220 at the right. A text wider than its box sticks out of it, and the rectangle keeps that
    // excess.
    float x0 = (box.x0 + box.x1 - width) * 0.5f;
    if (align == TextAlign::Left) x0 = box.x0;
    if (align == TextAlign::Right) x0 = box.x1 - width;
    const float cy = (box.y0 + box.y1) * 0.5f;
    return {x0, cy - height * 0.5f, x0 + width, cy + height * 0.5f};
}

// A text a widget draws: the label's own, or a button's beside its picture (as the renderer
// places them).
struct DrawnText {
    std::string_view text;
    float px = 0;
    Rect box;
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

// Returns false for a widget of another kind and for an empty text. `out.text` only views the
// widget's own string, so it must not be used after that string changes or the widget is gone.
bool TextOf(const Widget& w, const ScreenLayout& layout, DrawnText& out) {
    const Rect r = WidgetPixelRect(w, layout);
    const float scale = WidgetScale(w, layout);
    if (auto* t = dynamic_cast<const TextLabel*>(&w)) {
        out = {t->text, t->fontSize * scale, r, ParseTextAlign(t->align), t->bold};
    } else if (auto* b = dynamic_cast<const Button*>(&w)) {
        Rect box = r;
        // The picture takes 0.85 of the button's height from the left: a 200 x 60 button at x = 0
        // leaves its label the span from 51 to 200.
        if (!b->picture.empty()) box.x0 = r.x0 + r.height() * 0.85f;
        out = {b->label, b->fontSize * scale, box, TextAlign::Center, true};
    } else {
        return false;
    }
    return !out.text.empty();
}

bool Below(const GameObject& o, const GameObject& ancestor) {
    // An object counts as below itself, so a group that is itself a widget contributes its own
    // part, and a touch that lands on the button itself counts as well as one on its child.
    return &o == &ancestor || ancestor.IsAncestorOf(o);
}

// The drawn parts of the shown widgets below `group`, in pixels.
std::vector<std::pair<std::string, Rect>> DrawnParts(World& world, const GameObject& group,
                                                     const ScreenLayout& layout) {
    std::vector<Widget*> widgets;
    CollectWidgets(world, widgets);
    std::vector<std::pair<std::string, Rect>> parts;
    for (Widget* w : widgets) {
        const GameObject& o = w->gameObject();
        if (!o.activeInHierarchy() || !Below(o, group)) continue;
        DrawnText text;
        // A label counts by its ink, not its box, so the empty margins of two boxes may cross. A
        // button with a text goes on to the lines below and counts by its whole rectangle.
        if (TextOf(*w, layout, text) && dynamic_cast<TextLabel*>(w)) {
            if (Font* font = GameFonts().Get(text.bold))
                parts.emplace_back(o.name(),
                                   InkRect(text.text, text.px, text.box, text.align, *font));
            continue;
        }
        const bool seen = dynamic_cast<Button*>(w) || w->color.w > 0.01f;
        // A label with an empty text gets this far and is dropped here, whatever its colour.
        if (seen && !dynamic_cast<TextLabel*>(w))
            parts.emplace_back(o.name(), WidgetPixelRect(*w, layout));
    }
    return parts;
}

// Loads `scene` on a screen of `pixels` and runs its first two frames.
void LoadOn(Harness& h, const std::string& scene, Vec2 pixels) {
    // The world and the input router each hold a screen size. Both are set before the load, so the
    // scene's first frames already run at this size.
    h.world().SetScreenSize(pixels);
    InputRouter::Of(h.world()).screen().pixels = pixels;
    h.Load(scene);
    h.Step(2);
}
}  // namespace

void ExpectButtonsOnScreenAndApart(const std::string& scene, Vec2 pixels, size_t minButtons) {
    SCOPED_TRACE(scene + " at " + std::to_string(int(pixels.x)) + "x" +
                 std::to_string(int(pixels.y)));
    Harness h;
    LoadOn(h, scene, pixels);
    const ScreenLayout layout = LayoutOf(pixels);
    std::vector<Widget*> widgets;
    CollectWidgets(h.world(), widgets);
    std::vector<std::pair<std::string, Rect>> buttons;
    for (Widget* w : widgets)
        if (dynamic_cast<Button*>(w) && w->gameObject().activeInHierarchy())
            buttons.emplace_back(w->gameObject().name(), WidgetPixelRect(*w, layout));
    // Ends the check when too few buttons are shown, since the loops below would pass on an empty
    // list.
    ASSERT_GE(buttons.size(), minButtons);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Rect& r = buttons[i].second;
        EXPECT_TRUE(OnScreen(r, pixels)) << buttons[i].first << " leaves the screen";
        // Starting at i + 1 compares each pair once and no button with itself: 4 buttons make 6
        // pairs.
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(r, buttons[j].second))
                << buttons[i].first << " overlaps " << buttons[j].first;
    }
}

bool IsPhoneScreen(Vec2 pixels) {
    // 1280 x 720 passes, as 1.7 * 720 = 1224; 1024 x 768 does not, as it would need 1305.6.
    return std::max(pixels.x, pixels.y) >= 1.7f * std::min(pixels.x, pixels.y);
}

float ReadableTextPixels(Vec2 pixels) { return std::min(pixels.x, pixels.y) / 32.0f; }

void ExpectShownWidgetsFit(World& world, Vec2 pixels) {
    // Both fonts must be there before the loop, which uses the result of Get without a null check.
    ASSERT_TRUE(GameFonts().Get(false) && GameFonts().Get(true)) << GameFonts().error;
    const ScreenLayout layout = LayoutOf(pixels);
    std::vector<Widget*> widgets;
    CollectWidgets(world, widgets);
    std::vector<std::pair<Widget*, Rect>> live;  // buttons that take touches
    for (Widget* w : widgets) {
        const GameObject& o = w->gameObject();
        if (!o.activeInHierarchy()) continue;
        const Rect r = WidgetPixelRect(*w, layout);
        EXPECT_TRUE(OnScreen(r, pixels)) << PathOf(o) << " leaves the screen";
        DrawnText text;
        if (TextOf(*w, layout, text)) {
            if (IsPhoneScreen(pixels)) {
                EXPECT_GE(text.px, ReadableTextPixels(pixels))
                    << PathOf(o) << ": \"" << text.text << "\" is too small to read";
            }
            const float width = GameFonts().Get(text.bold)->Measure(text.text, text.px);
            EXPECT_LE(width, text.box.width() + 1.0f)
                << PathOf(o) << ": \"" << text.text << "\" is wider than its box";
        }
        if (!dynamic_cast<Button*>(w)) continue;
        const Vec2 centre{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
        const Widget* hit = HitTest(world, layout, centre);
        // Only a button that receives a touch at its centre, itself or through a child, joins the
        // overlap check. One covered there is left out, though its place and text were checked
        // above.
        if (hit && Below(hit->gameObject(), o)) live.emplace_back(w, r);
    }
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j)
            EXPECT_FALSE(Overlap(live[i].second, live[j].second))
                << PathOf(live[i].first->gameObject()) << " overlaps "
                << PathOf(live[j].first->gameObject());
}

void ExpectApart(World& world, Vec2 pixels, const std::vector<GameObject*>& groups) {
    const ScreenLayout layout = LayoutOf(pixels);
    std::vector<std::vector<std::pair<std::string, Rect>>> parts;
    std::vector<GameObject*> shown;
    for (GameObject* g : groups)
        if (g && g->activeInHierarchy()) {
            // `shown` and `parts` grow together, so an index means the same group in both.
            shown.push_back(g);
            parts.push_back(DrawnParts(world, *g, layout));
        }
    // Parts are compared only across groups; those within one group may overlap. The groups must
    // not share objects, or a shared part would be reported as overlapping itself.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            for (const auto& [a, ra] : parts[i])
                for (const auto& [b, rb] : parts[j])
                    EXPECT_FALSE(Overlap(ra, rb)) << shown[i]->name() << " (" << a << ") overlaps "
                                                  << shown[j]->name() << " (" << b << ")";
}

void ExpectViewsFit(const std::string& scene, Vec2 pixels, const std::vector<std::string>& panels,
                    const std::vector<ScreenView>& views,
                    const std::vector<std::pair<std::string, std::string>>& texts) {
    SCOPED_TRACE(scene + " at " + std::to_string(int(pixels.x)) + "x" +
                 std::to_string(int(pixels.y)));
    Harness h;
    LoadOn(h, scene, pixels);
    for (const auto& [label, text] : texts) h.Get<TextLabel>(label).SetText(text);
    // The views share one loaded world, so the texts set above stay in place and each view has to
    // put back what it switched.
    for (const ScreenView& view : views) {
        SCOPED_TRACE(view.panel);
        // Panels are switched first, then `show`, then `hide`, so an object named in several of
        // them follows the last. No frame is stepped before the checks, so per-frame code cannot
        // change the view in between.
        for (const std::string& p : panels) h.Object(p).SetActive(p == view.panel);
        for (const std::string& o : view.show) h.Object(o).SetActive(true);
        for (const std::string& o : view.hide) h.Object(o).SetActive(false);
        ExpectShownWidgetsFit(h.world(), pixels);
        for (const std::vector<std::string>& parents : view.groupsOf) {
            std::vector<GameObject*> groups;
            // The children of all the parents go into one list: parents with 2 and 3 children give
            // 5 groups, compared across parents as well as within each.
            for (const std::string& parent : parents)
                for (GameObject* child : h.Object(parent).children()) groups.push_back(child);
            ExpectApart(h.world(), pixels, groups);
        }
        // Sets fixed states rather than remembered ones, so objects in `show` should start hidden
        // and those in `hide` shown; otherwise later views begin from a different state.
        for (const std::string& o : view.show) h.Object(o).SetActive(false);
        for (const std::string& o : view.hide) h.Object(o).SetActive(true);
    }
}

}  // namespace glint::test
