#pragma once
// Text: TrueType fonts baked into one atlas of signed-distance glyphs (sharp at any size), and
// the layout of a label's lines in its rectangle. No graphics calls: the renderer uploads the
// atlas and draws the quads.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/layout.h"

namespace glint {

inline constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

enum class TextAlign { Left, Center, Right };
// "left", "center" (or "centre"), "right"; anything else centres.
TextAlign ParseTextAlign(std::string_view name);

// One glyph quad: pixel rectangle on screen and its place in the atlas (0..1).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

// A single-channel atlas that both fonts share.
struct GlyphAtlas {
    int width = 1024;
    int height = 1024;
    std::vector<uint8_t> pixels;  // distance to the outline, 128 = on the edge
    uint32_t version = 0;         // grows when glyphs were added (the texture must be updated)
    // The shelf packer's cursor.
    int penX = 1, penY = 1, rowHeight = 0;
};

class Font {
public:
    // The size glyphs are baked at, in pixels; drawn larger or smaller from the distances.
    static constexpr float kBakeSize = 48.0f;
    static constexpr int kPadding = 6;
    // Distance units per baked pixel stored in the atlas (128 +- this per pixel).
    static constexpr float kDistanceScale = 128.0f / kPadding;

    // Reads a TrueType file. Glyphs are baked into `atlas` (which must outlive the font) the
    // first time they are laid out, so start-up pays only for the characters in use.
    bool Load(const std::string& path, GlyphAtlas& atlas, std::string* error);
    bool loaded() const { return !data_.empty(); }

    // Width in pixels of the widest line of `text` at `pixelSize`.
    float Measure(std::string_view text, float pixelSize);
    // Lays out `text` (lines split at '\n') in `box` (pixels): aligned horizontally, the block
    // of lines centred vertically. Appends one quad per visible glyph.
    void Layout(std::string_view text, float pixelSize, const Rect& box, TextAlign align,
                std::vector<GlyphQuad>& out);
    // Line height at `pixelSize`.
    float LineHeight(float pixelSize) const;

    ~Font();
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas place
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box from the pen at the baseline, baked pixels
        float advance = 0;
        bool visible = false;
    };
    const Glyph& Find(uint32_t codepoint);
    float LineWidth(const uint32_t* cps, size_t n, float scale);
    const Glyph* Bake(uint32_t codepoint);

    std::vector<uint8_t> data_;
    void* info_ = nullptr;  // stbtt_fontinfo, kept out of this header
    float bakeScale_ = 1.0f;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // baked pixels
    std::unordered_map<uint32_t, Glyph> glyphs_;
    GlyphAtlas* atlas_ = nullptr;
    std::vector<uint32_t> scratch_;
};

}  // namespace glint
