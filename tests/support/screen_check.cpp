#include "support/screen_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/input/input_router.h"
#include "engine/render/text.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"

namespace glint::test {

ScreenLayout PhoneShape::Layout() const {
    ScreenLayout l;
    l.pixels = {std::round(dp.x * ratio), std::round(dp.y * ratio)};
    l.dpi = dpi > 0 ? dpi : kDpPerInch * ratio;
    l.safe = {insetsDp.left * ratio, insetsDp.top * ratio, insetsDp.right * ratio,
              insetsDp.bottom * ratio};
    return l;
}

const std::vector<PhoneShape>& PhoneShapes() {
    // Upright phones keep clear of the status bar and the home bar; sideways ones of the notch
    // and the rounded corners on either side, and of the home bar.
    const SafeArea upright{0, 24, 0, 16}, sideways{24, 0, 24, 12};
    static const std::vector<PhoneShape> shapes = {
        {"360x800", {360, 800}, 3.0f, upright},    {"390x844", {390, 844}, 3.0f, upright},
        {"412x915", {412, 915}, 2.625f, upright},  {"768x1024", {768, 1024}, 2.0f, {0, 24, 0, 0}},
        {"1280x720", {1280, 720}, 1.0f, {}},       {"1920x1080", {1920, 1080}, 1.0f, {}},
        {"800x360", {800, 360}, 3.0f, sideways},   {"844x390", {844, 390}, 3.0f, sideways},
        {"915x412", {915, 412}, 2.625f, sideways},
    };
    return shapes;
}

PhoneShape InBrowser(const PhoneShape& phone) {
    // The page sizes its canvas to the safe area and draws at most 2 pixels per CSS pixel.
    PhoneShape page = phone;
    page.name = phone.name + " in a browser";
    page.dp = {phone.dp.x - phone.insetsDp.left - phone.insetsDp.right,
               phone.dp.y - phone.insetsDp.top - phone.insetsDp.bottom};
    page.insetsDp = {};
    page.ratio = std::min(phone.ratio, 2.0f);
    // What the game reads there: the display's report of 96 per inch times the device's
    // ratio, through the density of the page's drawable.
    const Vec2 points = page.dp, pixels = page.dp * page.ratio;
    page.dpi = DrawableDensity(96.0f * phone.ratio, pixels, points, true);
    return page;
}

void UseShape(Harness& h, const PhoneShape& shape) {
    const ScreenLayout layout = shape.Layout();
    h.world().SetScreenSize(layout.pixels);
    InputRouter::Of(h.world()).screen() = layout;
    h.Step();
}

namespace {

constexpr float kMinPressDp = 48.0f;
constexpr float kMinTextDp = 12.0f;
constexpr float kMinContrast = 4.5f;

std::string PathOf(const GameObject& o) {
    return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 - 0.5f && b.x0 < a.x1 - 0.5f && a.y0 < b.y1 - 0.5f && b.y0 < a.y1 - 0.5f;
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack &&
           inner.x1 <= outer.x1 + slack && inner.y1 <= outer.y1 + slack;
}

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "(" << int(r.x0) << "," << int(r.y0) << " " << int(r.width()) << "x" << int(r.height())
      << ")";
    return s.str();
}

// The game's two fonts, loaded once, to measure text as the renderer lays it out.
struct Fonts {
    GlyphAtlas atlas;
    Font regular, bold;
    std::string error;
    Fonts() {
        if (regular.Load(kRegularFontPath, atlas, &error)) bold.Load(kBoldFontPath, atlas, &error);
    }
};

Fonts& GameFonts() {
    static Fonts fonts;
    return fonts;
}

// A text as the renderer draws it: a label's, or a button's beside its picture.
struct DrawnText {
    std::string_view text;
    float px = 0;
    Rect box;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    Vec4 color{1.0f};
};

std::optional<DrawnText> TextOf(const Widget& w, const ScreenLayout& layout) {
    const Rect r = WidgetPixelRect(w, layout);
    const float scale = WidgetScale(w, layout);
    DrawnText out;
    if (auto* t = dynamic_cast<const TextLabel*>(&w)) {
        out = {t->text, t->fontSize * scale, r, ParseTextAlign(t->align), t->bold, t->color};
    } else if (auto* b = dynamic_cast<const Button*>(&w)) {
        Rect box = r;
        if (!b->picture.empty()) box.x0 = r.x0 + r.height() * 0.85f;
        out = {b->label, b->fontSize * scale, box, TextAlign::Center, true, ButtonInk(*b)};
    } else {
        return std::nullopt;
    }
    if (out.text.empty() || out.color.w <= 0.0f) return std::nullopt;
    return out;
}

// Where the ink of a text falls: aligned as the renderer aligns it, its lines centred.
Rect InkRect(const DrawnText& t, Font& font) {
    const float width = font.Measure(t.text, t.px);
    const float lines = 1.0f + static_cast<float>(std::count(t.text.begin(), t.text.end(), '\n'));
    const float height = font.LineHeight(t.px) * lines;
    float x0 = (t.box.x0 + t.box.x1 - width) * 0.5f;
    if (t.align == TextAlign::Left) x0 = t.box.x0;
    if (t.align == TextAlign::Right) x0 = t.box.x1 - width;
    const float cy = (t.box.y0 + t.box.y1) * 0.5f;
    return {x0, cy - height * 0.5f, x0 + width, cy + height * 0.5f};
}

// The colour a widget paints over its rectangle, if it paints one colour there (a picture's
// colours are not known: nullopt with `picture` set).
struct Paint {
    bool drawn = false;
    bool picture = false;  // a picture: colours not known
    Vec4 color{0.0f};
};

Paint PaintOf(const Widget& w) {
    if (dynamic_cast<const TextLabel*>(&w)) return {};
    if (auto* b = dynamic_cast<const Button*>(&w)) {
        const Vec4 face = ButtonFace(*b);
        if (face.w > 0.01f) return {true, false, face};
        return {!b->picture.empty(), !b->picture.empty(), Vec4(0.0f)};
    }
    if (auto* img = dynamic_cast<const Image*>(&w)) {
        if (!img->picture.empty()) return {true, true, w.color};
        // A camera's picture (the minimap, a skin's view) is drawn into a plain image.
        return {w.color.w > 0.01f, false, w.color};
    }
    return {w.color.w > 0.01f, false, w.color};
}

bool Below(const GameObject& o, const GameObject& ancestor) {
    return &o == &ancestor || ancestor.IsAncestorOf(o);
}

struct Shown {
    Widget* widget;
    Rect rect;
    Paint paint;
};

// What lies behind the point: the widgets before `index` that paint it, laid over one another,
// over a scene that may be anything from black to white. The lower contrast of the two.
float ContrastAt(const std::vector<Shown>& shown, size_t index, Vec2 p, Vec4 ink, bool& onScene) {
    Vec4 overBlack(0, 0, 0, 1), overWhite(1, 1, 1, 1);
    bool known = false;
    for (size_t k = 0; k < index; ++k) {
        const Shown& s = shown[k];
        if (!s.paint.drawn || !s.rect.Contains(p)) continue;
        if (s.paint.picture) {
            known = false;  // a picture's colours: as unknown as the scene
            overBlack = Vec4(0, 0, 0, 1);
            overWhite = Vec4(1, 1, 1, 1);
            continue;
        }
        overBlack = Over(s.paint.color, overBlack);
        overWhite = Over(s.paint.color, overWhite);
        if (s.paint.color.w >= 0.99f) known = true;
    }
    onScene = !known && ContrastRatio(overBlack, overWhite) > 1.5f;
    return std::min(ContrastRatio(Over(ink, overBlack), overBlack),
                    ContrastRatio(Over(ink, overWhite), overWhite));
}

// What a screen shows, in drawing order: every shown widget, where a modal backdrop begins
// what is in view, each text as drawn with its ink, and which texts an opaque layer hides, or
// (the first) what covers part of them.
struct Survey {
    std::vector<Shown> shown;
    size_t first = 0;
    std::vector<std::optional<DrawnText>> texts;
    std::vector<std::optional<Rect>> inks;
    std::vector<bool> hidden;
    std::vector<std::string> coveredBy;
};

Survey SurveyOf(World& world, const ScreenLayout& layout) {
    Fonts& fonts = GameFonts();
    const Rect safe{layout.safe.left, layout.safe.top, layout.pixels.x - layout.safe.right,
                    layout.pixels.y - layout.safe.bottom};
    Survey v;
    std::vector<Widget*> widgets;
    CollectWidgets(world, widgets);
    for (Widget* w : widgets)
        if (w->gameObject().activeInHierarchy() && !w->gameObject().destroyPending())
            v.shown.push_back({w, WidgetPixelRect(*w, layout), PaintOf(*w)});
    // A modal backdrop puts what was drawn before it out of view.
    for (size_t i = 0; i < v.shown.size(); ++i)
        if (v.shown[i].widget->raycastTarget && Inside(safe, v.shown[i].rect, 1.0f)) v.first = i;
    const size_t n = v.shown.size();
    v.texts.resize(n);
    v.inks.resize(n);
    v.hidden.assign(n, false);
    v.coveredBy.resize(n);
    for (size_t i = 0; i < n; ++i) {
        v.texts[i] = TextOf(*v.shown[i].widget, layout);
        if (v.texts[i] && fonts.regular.loaded() && fonts.bold.loaded())
            v.inks[i] = InkRect(*v.texts[i], v.texts[i]->bold ? fonts.bold : fonts.regular);
    }
    // Covered by what is drawn later; wholly under an opaque layer a text is hidden.
    for (size_t i = 0; i < n; ++i) {
        if (!v.inks[i]) continue;
        const Rect ink = *v.inks[i];
        for (size_t j = i + 1; j < n && !v.hidden[i]; ++j) {
            const Shown& s = v.shown[j];
            const Rect* cover = nullptr;
            if (v.inks[j]) cover = &*v.inks[j];
            if (s.paint.drawn) cover = &s.rect;
            if (!cover || !Overlap(*cover, ink) || s.widget == v.shown[i].widget) continue;
            if (s.paint.drawn && !s.paint.picture && s.paint.color.w >= 0.95f &&
                Inside(ink, s.rect, 0.0f))
                v.hidden[i] = true;
            else if (v.coveredBy[i].empty())
                v.coveredBy[i] = PathOf(s.widget->gameObject());
        }
    }
    return v;
}

}  // namespace

ScreenContents SeenOn(World& world, const ScreenLayout& layout) {
    const Survey v = SurveyOf(world, layout);
    ScreenContents out;
    for (size_t i = v.first; i < v.shown.size(); ++i) {
        const Shown& s = v.shown[i];
        const std::string path = PathOf(s.widget->gameObject());
        if (auto* b = dynamic_cast<Button*>(s.widget))
            out.pressable.push_back({path, s.rect, ButtonFace(*b)});
        if (v.texts[i] && v.inks[i] && !v.hidden[i] && v.coveredBy[i].empty())
            out.texts.push_back({path, *v.inks[i], v.texts[i]->color});
    }
    return out;
}

void ExpectScreenWorks(World& world, const PhoneShape& shape) {
    SCOPED_TRACE("on " + shape.name);
    Fonts& fonts = GameFonts();
    ASSERT_TRUE(fonts.regular.loaded() && fonts.bold.loaded()) << fonts.error;
    const ScreenLayout layout = shape.Layout();
    const float dp = shape.ratio;
    const Rect safe{layout.safe.left, layout.safe.top, layout.pixels.x - layout.safe.right,
                    layout.pixels.y - layout.safe.bottom};
    Survey survey = SurveyOf(world, layout);
    const std::vector<Shown>& shown = survey.shown;
    const size_t first = survey.first;

    // Pressable widgets: on the safe screen, a finger wide, apart.
    std::vector<size_t> pressable;
    for (size_t i = first; i < shown.size(); ++i) {
        if (!dynamic_cast<Button*>(shown[i].widget)) continue;
        const Rect& r = shown[i].rect;
        const GameObject& o = shown[i].widget->gameObject();
        pressable.push_back(i);
        // A finger on its middle presses it, not something drawn over it.
        const Widget* hit = HitTest(world, layout, {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f});
        EXPECT_TRUE(hit && Below(hit->gameObject(), o))
            << PathOf(o) << " is covered at its middle by "
            << (hit ? PathOf(hit->gameObject()) : std::string("nothing that takes touches"));
        EXPECT_TRUE(Inside(r, safe))
            << PathOf(o) << " " << Show(r) << " leaves the safe area " << Show(safe);
        EXPECT_GE(std::min(r.width(), r.height()), kMinPressDp * dp - 0.5f)
            << PathOf(o) << " " << Show(r) << " is less than 48 dp on a side";
    }
    for (size_t a = 0; a < pressable.size(); ++a)
        for (size_t b = a + 1; b < pressable.size(); ++b)
            EXPECT_FALSE(Overlap(shown[pressable[a]].rect, shown[pressable[b]].rect))
                << PathOf(shown[pressable[a]].widget->gameObject()) << " overlaps "
                << PathOf(shown[pressable[b]].widget->gameObject());

    // Texts: whole, uncovered, large enough, and standing out from what lies behind.
    for (size_t i = first; i < shown.size(); ++i) {
        if (!survey.texts[i] || survey.hidden[i]) continue;
        const DrawnText& t = *survey.texts[i];
        const Rect ink = *survey.inks[i];
        const GameObject& o = shown[i].widget->gameObject();
        const std::string what = PathOf(o) + " \"" + std::string(t.text) + "\"";
        const std::string& coveredBy = survey.coveredBy[i];
        EXPECT_TRUE(coveredBy.empty()) << what << " is covered by " << coveredBy;
        EXPECT_GE(t.px, kMinTextDp * dp - 0.01f)
            << what << " is " << t.px / dp << " dp high, less than 12";
        Font& font = t.bold ? fonts.bold : fonts.regular;
        EXPECT_LE(font.Measure(t.text, t.px), t.box.width() + 1.0f)
            << what << " is wider than its box " << Show(t.box);
        EXPECT_LE(ink.height(), t.box.height() + 0.25f * t.px)
            << what << " is taller than its box " << Show(t.box);
        EXPECT_TRUE(Inside(ink, safe)) << what << " " << Show(ink) << " leaves the safe area";
        // Inside the nearest widget that paints behind it (its pill, card or button); a caption
        // beside a button lies on what holds the button.
        for (const GameObject* p = &o; p; p = p->parent()) {
            const Widget* pw = p->GetComponent<Widget>();
            if (!pw || (p != &o && !PaintOf(*pw).drawn)) continue;
            if (p == &o && !dynamic_cast<const Button*>(pw)) continue;
            if (!Overlap(ink, WidgetPixelRect(*pw, layout))) continue;
            EXPECT_TRUE(Inside(ink, WidgetPixelRect(*pw, layout), 1.0f))
                << what << " " << Show(ink) << " spills out of " << PathOf(*p) << " "
                << Show(WidgetPixelRect(*pw, layout));
            break;
        }
        // Contrast at its middle and near its corners.
        float worst = 21.0f;
        bool onScene = false;
        const float mx = ink.width() * 0.15f, my = ink.height() * 0.25f;
        for (Vec2 p : {Vec2((ink.x0 + ink.x1) / 2, (ink.y0 + ink.y1) / 2),
                       Vec2(ink.x0 + mx, ink.y0 + my), Vec2(ink.x1 - mx, ink.y0 + my),
                       Vec2(ink.x0 + mx, ink.y1 - my), Vec2(ink.x1 - mx, ink.y1 - my)}) {
            bool scene = false;
            // A button's label lies on its own face.
            const size_t under = dynamic_cast<Button*>(shown[i].widget) ? i + 1 : i;
            std::vector<Shown> behind(shown.begin(), shown.begin() + static_cast<long>(under));
            if (auto* b = dynamic_cast<Button*>(shown[i].widget); b && PaintOf(*b).picture)
                behind.back().paint.drawn = false;  // a see-through button with a picture
            worst = std::min(worst, ContrastAt(behind, behind.size(), p, t.color, scene));
            onScene = onScene || scene;
        }
        EXPECT_GE(worst, kMinContrast)
            << what
            << (onScene ? " lies on the 3D scene with no backdrop: contrast "
                        : " has a contrast of ")
            << worst << ":1";
    }
}

}  // namespace glint::test
