/*
 * Turns a list of widgets into four-vertex quads, plus segments that mark where map views
 * interrupt the drawing, and keeps the pixel atlas that pictures come from. UiBuilder::Build sends
 * ordinary widgets through DrawWidget to RoundRect, Picture or Text, which all end in Quad. Quads
 * are appended back to front, so the order of calls decides what covers what. The atlas must be
 * built before a picture is looked up; its cells are then painted on first use, and its version_
 * rises whenever pixels change.
 */
#include "engine/render/ui_builder.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/render/pictures.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {
// Weighted brightness, used by Text to choose a shadow: yellow (1, 1, 0) gives 0.886, pure red
// only 0.299.
float Luminance(Vec4 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }
}  // namespace

// ---- The picture atlas ------------------------------------------------------------------

void PictureAtlas::Build() {
    // Lays out one cell per known name and paints none of them. Earlier pixels and cell numbers
    // are discarded, so cells held from before a rebuild are no longer valid.
    const auto& names = PictureNames();
    const int cells = static_cast<int>(names.size()) + 1;  // and the placeholder
    // Rounds up, so a partly filled last row still gets its space.
    rows_ = (cells + kColumns - 1) / kColumns;
    pixels_.assign(static_cast<size_t>(width()) * height() * 4, 0);
    index_.clear();
    names_.assign(names.begin(), names.end());
    names_.emplace_back();  // the placeholder
    painted_.assign(static_cast<size_t>(cells), false);
    // The placeholder's cell is left out of the index; it is reached only through placeholder_.
    for (int i = 0; i + 1 < cells; ++i) index_[names_[static_cast<size_t>(i)]] = i;
    placeholder_ = cells - 1;
    built_ = names.size();
    ++version_;
}

void PictureAtlas::Paint(int cell) {
    if (painted_[static_cast<size_t>(cell)]) return;
    painted_[static_cast<size_t>(cell)] = true;
    const int w = width();
    const int cx = (cell % kColumns) * kCell, cy = (cell / kColumns) * kCell;
    // A cell is a window into the atlas, four bytes per pixel. The stride passed below is
    // therefore that of the whole atlas row, not of the cell.
    uint8_t* at = pixels_.data() + (static_cast<size_t>(cy) * w + cx) * 4;
    RasteriseKeptPicture(names_[static_cast<size_t>(cell)], kCell, at, w * 4);
    ++version_;
}

void PictureAtlas::PaintAll() {
    for (int i = 0; i < static_cast<int>(painted_.size()); ++i) Paint(i);
}

// Compares only the number of names, so a change that keeps the count the same is not noticed.
bool PictureAtlas::Stale() const { return version_ == 0 || PictureNames().size() != built_; }

// Returns a cell whose pixels are ready, painting it if needed. An unknown name is logged once in
// the atlas's lifetime, as Build does not clear warned_.
int PictureAtlas::CellOf(const std::string& name) {
    auto it = index_.find(name);
    if (it != index_.end()) {
        Paint(it->second);
        return it->second;
    }
    if (warned_.insert(name).second)
        LogWarning("render", "unknown picture '" + name + "': drawn as a placeholder");
    Paint(placeholder_);
    return placeholder_;
}

void PictureAtlas::Uv(int cell, float uv[4]) const {
    const float aw = static_cast<float>(width()), ah = static_cast<float>(height());
    uv[0] = static_cast<float>((cell % kColumns) * kCell) / aw;
    uv[1] = static_cast<float>((cell / kColumns) * kCell) / ah;
    uv[2] = uv[0] + kCell / aw;
    uv[3] = uv[1] + kCell / ah;
}

// ---- Widgets ------------------------------------------------------------------------------

void UiBuilder::Build(const std::vector<Widget*>& widgets, const ScreenLayout& screen,
                      const std::vector<std::pair<const Widget*, int>>& maps, UiArt& art,
                      FramePlan& plan) {
    // These pointers serve the helpers during this call; `art` and `plan` belong to the caller.
    art_ = &art;
    out_ = &plan.uiVertices;
    plan.uiVertices.clear();
    plan.ui.clear();
    UiSegment seg;
    for (const Widget* w : widgets) {
        int map = -1;
        // A widget paired with a negative view is drawn like any other; if it is listed twice, the
        // last pair wins.
        for (auto& [widget, view] : maps)
            if (widget == w) map = view;
        if (map < 0) {
            DrawWidget(*w, screen);
            continue;
        }
        // The map's camera view comes next, then its frame over the view's edge.
        seg.quads = plan.uiVertices.size() / 4 - seg.firstQuad;
        seg.mapAfter = map;
        plan.ui.push_back(seg);
        seg = UiSegment{};
        seg.firstQuad = plan.uiVertices.size() / 4;
        const float s = WidgetScale(*w, screen);
        RoundRect(WidgetPixelRect(*w, screen), w->color, w->cornerRadius * s,
                  std::max(2.0f, 4.0f * s));
    }
    seg.quads = plan.uiVertices.size() / 4 - seg.firstQuad;
    plan.ui.push_back(seg);
}

// Appends exactly four vertices, the count Build divides by. `pad` widens the positions but not hw
// and hh, so `local` runs past the shape's edge and leaves room outside it. The rectangle must not
// have a negative size, since the radius clamp needs an upper bound of at least 0.
void UiBuilder::Quad(const Rect& r, const float uv[4], Vec4 color, UiMode mode, float radius,
                     float ring, float radial, float textScale, float pad) {
    const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    const float hw = r.width() * 0.5f, hh = r.height() * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    const float xs[2] = {r.x0 - pad, r.x1 + pad}, ys[2] = {r.y0 - pad, r.y1 + pad};
    const float us[2] = {uv[0], uv[2]}, vs[2] = {uv[1], uv[3]};
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    // Corners run round the rectangle from the x0, y0 corner: along x first, then along y, and
    // back.
    const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto [ix, iy] : order) {
        UiVertex v;
        v.pos[0] = xs[ix];
        v.pos[1] = ys[iy];
        v.uv[0] = us[ix];
        v.uv[1] = vs[iy];
        v.local[0] = xs[ix] - cx;
        v.local[1] = ys[iy] - cy;
        v.color[0] = byte(color.x);
        v.color[1] = byte(color.y);
        v.color[2] = byte(color.z);
        v.color[3] = byte(color.w);
        v.shape[0] = static_cast<float>(mode);
        v.shape[1] = hw;
        v.shape[2] = hh;
        v.shape[3] = radius;
        v.extra[0] = ring;
        v.extra[1] = radial;
        v.extra[2] = textScale;
        v.extra[3] = 0.0f;
        out_->push_back(v);
    }
}

void UiBuilder::RoundRect(const Rect& r, Vec4 color, float radius, float ring, float radial) {
    if (color.w <= 0.0f || r.width() <= 0.0f || r.height() <= 0.0f) return;
    static const float kNoUv[4] = {0, 0, 0, 0};
    Quad(r, kNoUv, color, kUiRect, radius, ring, radial, 0.0f, 1.0f);
}

// A picture fitted (square) into `r`, optionally filled in part.
void UiBuilder::Picture(const Rect& r, const std::string& name, Vec4 tint, std::string_view fill,
                        float amount) {
    if (tint.w <= 0.0f) return;
    const int cell = art_->pictures->CellOf(name);
    const float side = std::min(r.width(), r.height());
    if (side <= 0.0f) return;
    const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    Rect box{cx - side * 0.5f, cy - side * 0.5f, cx + side * 0.5f, cy + side * 0.5f};
    float uv[4];
    art_->pictures->Uv(cell, uv);
    // A fill that is not finite counts as full.
    amount = std::clamp(std::isfinite(amount) ? amount : 1.0f, 0.0f, 1.0f);
    float radial = 1.0f;
    // The box and its uv shrink together, so the picture is cropped rather than squeezed.
    // Horizontal fills grow from the left, vertical ones from the bottom: with side 100 and amount
    // 0.25, only the lowest 25 pixels are drawn.
    if (fill == "horizontal") {
        box.x1 = box.x0 + side * amount;
        uv[2] = uv[0] + (uv[2] - uv[0]) * amount;
    } else if (fill == "vertical") {
        box.y0 = box.y1 - side * amount;
        uv[1] = uv[3] - (uv[3] - uv[1]) * amount;
    } else if (fill == "radial") {
        radial = amount;
    }
    if (box.width() <= 0.0f || box.height() <= 0.0f) return;
    Quad(box, uv, tint, kUiPicture, 0.0f, 0.0f, radial);
}

void UiBuilder::Text(const std::string& text, float pixelSize, const Rect& box, TextAlign align,
                     bool useBold, Vec4 color) {
    // Bold text falls back to the regular font when the bold one is absent or did not load.
    Font* chosen = useBold && art_->bold && art_->bold->loaded() ? art_->bold : art_->regular;
    if (!chosen) return;
    Font& font = *chosen;
    if (!font.loaded() || text.empty() || color.w <= 0.0f || !(pixelSize > 0.5f)) return;
    glyphs_.clear();
    font.Layout(text, pixelSize, box, align, glyphs_);
    // Converts a 0..1 atlas sample into screen pixels of distance: times 255 for the stored value,
    // divided by units per baked pixel, times the size ratio. At 48 pixels it is about 11.95, at
    // 24 about half that.
    const float distanceScale = 255.0f / Font::kDistanceScale * pixelSize / Font::kBakeSize;
    // Light text gets a soft drop shadow so it reads over the bright arena.
    if (Luminance(color) > 0.55f) {
        const float off = std::max(1.0f, pixelSize * 0.06f);
        const Vec4 shade{0.05f, 0.07f, 0.15f, 0.45f * color.w};
        // All shadows go out before any letter, so one glyph's shadow cannot darken its neighbour.
        // The smaller distance scale makes their edges softer.
        for (const GlyphQuad& g : glyphs_) {
            const float uv[4] = {g.u0, g.v0, g.u1, g.v1};
            Quad({g.x0, g.y0 + off, g.x1, g.y1 + off}, uv, shade, kUiGlyph, 0, 0, 1,
                 distanceScale * 0.6f);
        }
    }
    for (const GlyphQuad& g : glyphs_) {
        const float uv[4] = {g.u0, g.v0, g.u1, g.v1};
        Quad({g.x0, g.y0, g.x1, g.y1}, uv, color, kUiGlyph, 0, 0, 1, distanceScale);
    }
}

void UiBuilder::DrawWidget(const Widget& w, const ScreenLayout& screen) {
    const float scale = WidgetScale(w, screen);
    Rect r = WidgetPixelRect(w, screen);
    const float radius = w.cornerRadius * scale;
    // Compares exact types, so a class derived from one of these does not match its base and ends
    // in the plain rectangle of the last branch.
    const std::type_info& type = typeid(w);
    if (type == typeid(Panel) || type == typeid(Widget)) {
        RoundRect(r, w.color, radius);
    } else if (type == typeid(Image)) {
        const auto& img = static_cast<const Image&>(w);
        if (img.picture.empty()) {
            float amount =
                std::clamp(std::isfinite(img.fillAmount) ? img.fillAmount : 1.0f, 0.0f, 1.0f);
            Rect f = r;
            float radial = 1.0f;
            // Same directions as in Picture, but without uv to crop. The shortened rectangle keeps
            // rounded corners, which Quad limits to half its smaller side.
            if (img.fill == "horizontal") f.x1 = f.x0 + r.width() * amount;
            if (img.fill == "vertical") f.y0 = f.y1 - r.height() * amount;
            if (img.fill == "radial") radial = amount;
            RoundRect(f, w.color, radius, 0.0f, radial);
        } else {
            Picture(r, img.picture, w.color, img.fill, img.fillAmount);
        }
    } else if (type == typeid(TextLabel)) {
        const auto& label = static_cast<const TextLabel&>(w);
        Text(label.text, label.fontSize * scale, r, ParseTextAlign(label.align), label.bold,
             w.color);
    } else if (type == typeid(Button)) {
        DrawButton(static_cast<const Button&>(w), r, radius, scale);
    } else {
        RoundRect(r, w.color, radius);
    }
}

void UiBuilder::DrawButton(const Button& b, Rect r, float radius, float scale) {
    Vec4 face = ButtonFace(b);
    const bool pressed = b.pressed() && b.interactable;
    // A 60 pixel high button at scale 1 gets a lip of 3.6. The 0.5 floor keeps the upper limit at
    // 4 or more, above the lower limit of 2 that the clamp needs.
    const float lip = std::clamp(r.height() * 0.06f, 2.0f, 8.0f * std::max(scale, 0.5f));
    // A pressed button moves down by the lip and drops it, so the face lands where the lip was and
    // the bottom edge stays put.
    if (pressed) {
        r.y0 += lip;
        r.y1 += lip;
        face = Vec4(Vec3(face) * 0.8f, face.w);
    }
    // An almost transparent face skips its lip and band, but the picture and label are still
    // drawn.
    if (face.w > 0.01f) {
        if (!pressed)
            RoundRect({r.x0, r.y0 + lip, r.x1, r.y1 + lip}, Vec4(Vec3(face) * 0.62f, face.w),
                      radius);
        RoundRect(r, face, radius);
        // A light band on the upper half: the glossy casual look.
        RoundRect({r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y0 + r.height() * 0.45f},
                  Vec4(1, 1, 1, 0.12f * face.w), std::max(0.0f, radius - 2));
    }
    const Vec4 tint = b.interactable ? Vec4(1.0f) : Vec4(0.75f, 0.75f, 0.75f, 0.6f);
    Rect textBox = r;
    if (!b.picture.empty()) {
        if (b.label.empty()) {
            const float side = std::min(r.width(), r.height()) * 0.7f;
            const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
            Picture({cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, b.picture, tint,
                    "none", 1.0f);
        } else {
            // The picture sits at the left and the label is centred in what remains: at height 60
            // it starts 9 pixels in, is 42 wide, and the text box begins at 51.
            const float side = r.height() * 0.7f;
            const float x0 = r.x0 + r.height() * 0.15f, cy = (r.y0 + r.y1) * 0.5f;
            Picture({x0, cy - side / 2, x0 + side, cy + side / 2}, b.picture, tint, "none", 1.0f);
            textBox.x0 = x0 + side;
        }
    }
    if (!b.label.empty())
        Text(b.label, b.fontSize * scale, textBox, TextAlign::Center, true, ButtonInk(b));
}

}  // namespace glint
