#pragma once
// Widgets into quads: panels and images as rounded rectangles, pictures from the picture atlas,
// buttons with their lip and gloss, text as distance-field glyphs. Part of the renderer's front
// end; no graphics calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/frame_plan.h"
#include "engine/render/text.h"
#include "engine/ui/layout.h"

namespace glint {

class Widget;
class Button;

// Every registered picture rasterised into square cells of one RGBA atlas.
class PictureAtlas {
public:
    static constexpr int kCell = 128;
    static constexpr int kColumns = 8;
    // Lays out a cell for each picture registered so far (and the placeholder). Cells are
    // painted when first asked for: a screen paints only the pictures it shows.
    void Build();
    // Whether it was never built or pictures were registered since.
    bool Stale() const;
    // The atlas cell of a picture, painted now if it is its first use (the version grows);
    // unknown names (warned about once) get the placeholder's.
    int CellOf(const std::string& name);
    // Paints every cell not painted yet (tests and tools that read the whole atlas).
    void PaintAll();
    // The cell's texture rectangle: u0, v0, u1, v1.
    void Uv(int cell, float out[4]) const;
    uint32_t version() const { return version_; }  // grows with every Build
    int width() const { return kColumns * kCell; }
    int height() const { return rows_ * kCell; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    std::unordered_map<std::string, int> index_;
    std::unordered_set<std::string> warned_;
    std::vector<uint8_t> pixels_;
    std::vector<std::string> names_;  // by cell; the placeholder's is empty
    std::vector<bool> painted_;       // by cell
    size_t built_ = 0;
    uint32_t version_ = 0;
    int placeholder_ = 0;
    int rows_ = 1;
    void Paint(int cell);
};

// The art that widgets draw with, owned by the renderer.
struct UiArt {
    Font* regular = nullptr;
    Font* bold = nullptr;
    PictureAtlas* pictures = nullptr;
    GlyphAtlas* glyphs = nullptr;  // the fonts' glyphs
};

class UiBuilder {
public:
    // Fills the plan's widget vertices and segments. A widget in `maps` shows that map view: its
    // segment ends there and its frame is drawn over the view.
    void Build(const std::vector<Widget*>& widgets, const ScreenLayout& screen,
               const std::vector<std::pair<const Widget*, int>>& maps, UiArt& art, FramePlan& plan);

private:
    void Quad(const Rect& r, const float uv[4], Vec4 color, UiMode mode, float radius,
              float ring = 0.0f, float radial = 1.0f, float textScale = 0.0f, float pad = 0.0f);
    void RoundRect(const Rect& r, Vec4 color, float radius, float ring = 0.0f, float radial = 1.0f);
    void Picture(const Rect& r, const std::string& name, Vec4 tint, std::string_view fill,
                 float amount);
    void Text(const std::string& text, float pixelSize, const Rect& box, TextAlign align,
              bool useBold, Vec4 color);
    void DrawWidget(const Widget& w, const ScreenLayout& screen);
    void DrawButton(const Button& b, Rect r, float radius, float scale);

    UiArt* art_ = nullptr;
    std::vector<UiVertex>* out_ = nullptr;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace glint
