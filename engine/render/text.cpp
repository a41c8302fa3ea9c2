/*
 * Turns a TrueType file into placed glyph quads, baking a character's distance field into a shared
 * atlas only when it is first asked for. Load must succeed first: until then Measure returns 0 and
 * Layout adds nothing. Both decode the text into scratch_ and look characters up through Find,
 * which calls Bake on a cache miss and falls back to '?' for characters the font lacks. Metrics
 * are kept in pixels at kBakeSize and scaled by pixelSize / kBakeSize at layout time.
 */
#include "engine/render/text.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace glint {

namespace {
// The pointer is null until Load succeeds, so callers must check loaded() before anything that
// reaches Bake.
stbtt_fontinfo& Info(void* p) { return *static_cast<stbtt_fontinfo*>(p); }
}  // namespace

TextAlign ParseTextAlign(std::string_view name) {
    if (name == "left") return TextAlign::Left;
    if (name == "right") return TextAlign::Right;
    return TextAlign::Center;
}

// The lead byte gives the number of continuation bytes, and each of those adds six bits: E2 82 AC
// goes 0x2, 0x82, 0x20AC. Any previous content of `out` is dropped.
void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= s.size()) {  // cut off at the end
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh:
            // C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

Font::~Font() { delete static_cast<stbtt_fontinfo*>(info_); }

// Members change only after the new file has been accepted, so a failed load leaves an earlier
// font usable.
bool Font::Load(const std::string& path, GlyphAtlas& atlas, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot read the font";
        return false;
    }
    // Read in large blocks: byte by byte through a stream iterator took a tenth of a second
    // for the two fonts on a slow phone's browser.
    std::vector<uint8_t> data;
    char block[1 << 16];
    // The last, partial block makes read() fail although bytes arrived; gcount() keeps them from
    // being lost.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        data.insert(data.end(), block, block + in.gcount());
    auto* info = new stbtt_fontinfo{};
    // The header is checked for its length before it is read.
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info, data.data(), offset)) {
        delete info;
        if (error) *error = path + ": not a TrueType font";
        return false;
    }
    delete static_cast<stbtt_fontinfo*>(info_);
    info_ = info;
    data_ = std::move(data);
    info->data = data_.data();  // the buffer moved; the font info points into it
    bakeScale_ = stbtt_ScaleForPixelHeight(info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
    // descent_ comes out negative. The scale maps ascent minus descent to kBakeSize, so LineHeight
    // is pixelSize plus the scaled gap.
    ascent_ = static_cast<float>(asc) * bakeScale_;
    descent_ = static_cast<float>(desc) * bakeScale_;
    lineGap_ = static_cast<float>(gap) * bakeScale_;
    // Only the first font to load clears the atlas; a second one must not wipe glyphs already
    // baked there.
    if (atlas.pixels.empty())
        atlas.pixels.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
    atlas_ = &atlas;
    glyphs_.clear();
    return true;
}

const Font::Glyph* Font::Bake(uint32_t cp) {
    stbtt_fontinfo& info = Info(info_);
    GlyphAtlas& atlas = *atlas_;
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Nothing is cached here, so Find can store its substitute. A space passes even without a
    // glyph, because its advance is still needed.
    if (index == 0 && cp != ' ') return nullptr;  // the font lacks it
    Glyph g;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * bakeScale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // Values fall by 128 / 6 = 21.3 per pixel outside the outline, reaching 0 right at the
    // padding's edge. A blank glyph yields no bitmap and keeps only its advance.
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, bakeScale_, index, kPadding, 128, kDistanceScale,
                                           &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        // Glyphs fill a row left to right with a one-pixel gap. At penX 1000 a glyph 30 wide needs
        // 1031 > 1024, so a new row starts below the tallest glyph of this one.
        if (atlas.penX + w + 1 > atlas.width) {
            atlas.penX = 1;
            atlas.penY += atlas.rowHeight + 1;
            atlas.rowHeight = 0;
        }
        // When the atlas is full the glyph is still cached, invisible but with its advance, so the
        // text keeps its spacing.
        if (atlas.penY + h + 1 <= atlas.height) {
            for (int y = 0; y < h; ++y)
                std::copy_n(sdf + static_cast<ptrdiff_t>(y) * w, w,
                            atlas.pixels.begin() +
                                static_cast<ptrdiff_t>(atlas.penY + y) * atlas.width + atlas.penX);
            const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
            g.u0 = static_cast<float>(atlas.penX) / aw;
            g.v0 = static_cast<float>(atlas.penY) / ah;
            g.u1 = static_cast<float>(atlas.penX + w) / aw;
            g.v1 = static_cast<float>(atlas.penY + h) / ah;
            g.x0 = static_cast<float>(xoff);
            g.y0 = static_cast<float>(yoff);
            g.x1 = static_cast<float>(xoff + w);
            g.y1 = static_cast<float>(yoff + h);
            g.visible = true;
            atlas.penX += w + 1;
            atlas.rowHeight = std::max(atlas.rowHeight, h);
            ++atlas.version;
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return &(glyphs_[cp] = g);
}

const Font::Glyph& Font::Find(uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    if (const Glyph* g = Bake(cp)) return *g;
    // Characters the font lacks are drawn as '?' from then on.
    const Glyph* q = glyphs_.count('?') ? &glyphs_['?'] : Bake('?');
    // '?' is not looked up through Find, which would recurse without end in a font lacking it;
    // such a font gets an empty glyph of zero width. References into an unordered_map survive
    // rehashing, so `q` and returned glyphs stay valid.
    return glyphs_[cp] = q ? *q : Glyph{};
}

float Font::LineHeight(float pixelSize) const {
    return (ascent_ - descent_ + lineGap_) * pixelSize / kBakeSize;
}

// Sums the same advances by which Layout moves its pen, so alignment matches what is drawn. It may
// bake glyphs on the way.
float Font::LineWidth(const uint32_t* cps, size_t n, float scale) {
    float w = 0.0f;
    for (size_t i = 0; i < n; ++i) w += Find(cps[i]).advance;
    return w * scale;
}

float Font::Measure(std::string_view text, float pixelSize) {
    if (!loaded() || !(pixelSize > 0.0f)) return 0.0f;
    DecodeUtf8(text, scratch_);
    const float scale = pixelSize / kBakeSize;
    float widest = 0.0f;
    size_t start = 0;
    // The extra step at i == size closes the last line, which has no '\n' after it.
    for (size_t i = 0; i <= scratch_.size(); ++i)
        if (i == scratch_.size() || scratch_[i] == '\n') {
            widest = std::max(widest, LineWidth(scratch_.data() + start, i - start, scale));
            start = i + 1;
        }
    return widest;
}

void Font::Layout(std::string_view text, float pixelSize, const Rect& box, TextAlign align,
                  std::vector<GlyphQuad>& out) {
    if (!loaded() || !(pixelSize > 0.0f) || text.empty()) return;
    DecodeUtf8(text, scratch_);
    const float scale = pixelSize / kBakeSize;
    const size_t lines =
        1 + static_cast<size_t>(std::count(scratch_.begin(), scratch_.end(), '\n'));
    const float lineH = LineHeight(pixelSize);
    // The block spans from the first line's ascent to the last line's descent.
    const float blockH = (ascent_ - descent_) * scale + lineH * static_cast<float>(lines - 1);
    // y grows downwards. With a box from 0 to 100, a scaled ascent of 30 and descent of -10, one
    // line gives 50 - 20 + 30 = 60, so the text spans 30 to 70.
    float baseline = (box.y0 + box.y1) * 0.5f - blockH * 0.5f + ascent_ * scale;
    size_t start = 0;
    for (size_t i = 0; i <= scratch_.size(); ++i) {
        if (i < scratch_.size() && scratch_[i] != '\n') continue;
        const float width = LineWidth(scratch_.data() + start, i - start, scale);
        float pen = box.x0;
        if (align == TextAlign::Center) pen = (box.x0 + box.x1) * 0.5f - width * 0.5f;
        if (align == TextAlign::Right) pen = box.x1 - width;
        for (size_t k = start; k < i; ++k) {
            const Glyph& g = Find(scratch_[k]);
            if (g.visible)
                out.push_back({pen + g.x0 * scale, baseline + g.y0 * scale, pen + g.x1 * scale,
                               baseline + g.y1 * scale, g.u0, g.v0, g.u1, g.v1});
            pen += g.advance * scale;
        }
        baseline += lineH;
        start = i + 1;
    }
}

}  // namespace glint
