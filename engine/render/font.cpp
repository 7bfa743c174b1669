/*
 * Turns a TrueType file into a one-channel atlas texture and a table of glyph boxes measured in
 * ems. Load reads the file and hands its bytes to FromBytes, which checks the tables and outlines,
 * packs the glyph bitmaps, flips them into texture order and records each glyph's box, texture
 * coordinates and advance. A failure at any of these checks logs an error and gives null. Find and
 * Kerning then serve text layout, Kerning by reading the font's own bytes, which therefore stay in
 * memory.
 */
#include "engine/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "engine/platform/files.h"
#include "engine/render/font_check.h"

namespace {

// Glyphs are rasterised at this many pixels per em; mipmaps serve smaller text.
constexpr float kBakeEm = 48;
// Room around each glyph so that mipmap levels do not bleed into neighbours.
constexpr int kPadding = 4;

// The second number is a count, not a last code point: {32, 95} covers 32 to 126 and {160, 224}
// covers 160 to 383.
struct Range {
    int first, count;
};
// Latin-1 and Latin Extended-A, general punctuation (dashes, quotes, ellipsis).
constexpr Range kRanges[] = {{32, 95}, {160, 224}, {0x2010, 24}};

// The largest font file read; ours is under a megabyte.
constexpr size_t kMaxFontBytes = 32 << 20;

// The first glyph the atlas would draw whose outline is damaged or leaves its own box (the
// rasteriser sizes each glyph's bitmap from the box), or -1 when all are sound.
int FirstBadGlyph(const stbtt_fontinfo& info, FontCheck& check) {
    // Glyph 0, the "missing" box, is checked as well because the packer draws it for code points
    // the font lacks.
    std::vector<int> glyphs{0};
    for (const Range& r : kRanges)
        for (int cp = r.first; cp < r.first + r.count; ++cp)
            glyphs.push_back(stbtt_FindGlyphIndex(&info, cp));
    for (int g : glyphs) {
        if (!check.GlyphOk(g)) return g;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!stbtt_GetGlyphBox(&info, g, &x0, &y0, &x1, &y1)) continue;  // empty
        if (x0 > x1 || y0 > y1) return g;
        stbtt_vertex* v = nullptr;
        int n = stbtt_GetGlyphShape(&info, g, &v);
        bool inside = true;
        // Only quadratic curves have their control point tested here. Such a curve stays within
        // the triangle of its two ends and its control point, so if these lie in the box, the
        // whole curve does.
        for (int i = 0; i < n && inside; ++i)
            inside = v[i].x >= x0 && v[i].x <= x1 && v[i].y >= y0 && v[i].y <= y1 &&
                     (v[i].type != STBTT_vcurve ||
                      (v[i].cx >= x0 && v[i].cx <= x1 && v[i].cy >= y0 && v[i].cy <= y1));
        stbtt_FreeShape(&info, v);
        if (!inside) return g;
    }
    return -1;
}

}  // namespace

// info points into bytes, so the two have to live together and bytes must not change once the font
// is initialised.
struct Font::Impl {
    std::string bytes;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to ems
    std::unordered_map<uint32_t, Glyph> glyphs;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& path) {
    std::string why;
    auto bytes = Files::ReadAll(path, kMaxFontBytes, &why);
    if (!bytes) {
        Log::Error("Font: cannot read \"{}\" ({}); text is not drawn", path, why);
        return nullptr;
    }
    return FromBytes(std::move(*bytes), path);
}

std::shared_ptr<const Font> Font::FromBytes(std::string bytes, const std::string& label) {
    std::shared_ptr<Font> font(new Font());
    Impl& impl = *font->impl_;
    // Moved to its final place before data is taken: moving a short string copies its characters,
    // which would leave an earlier pointer aimed at the wrong buffer.
    impl.bytes = std::move(bytes);
    auto* data = reinterpret_cast<const unsigned char*>(impl.bytes.data());
    // The rasteriser trusts every offset in the file: check them all against its length first.
    FontCheck check(impl.bytes);
    std::string why;
    if (!check.TablesOk(&why) || !stbtt_InitFont(&impl.info, data, 0)) {
        Log::Error("Font: \"{}\" is not a usable TrueType font ({}); text is not drawn", label,
                   why.empty() ? "refused by the reader" : why);
        return nullptr;
    }
    // stb_truetype takes an offset of 0 as "no such table", so a damaged kerning table is passed
    // over while the rest of the font stays usable.
    if (!check.GposOk()) impl.info.gpos = 0;
    if (!check.KernOk()) impl.info.kern = 0;
    if ((check.hasKern() && !check.KernOk()) || (check.hasGpos() && !check.GposOk()))
        Log::Warning("Font: \"{}\" has a damaged kerning table; letters are not kerned", label);
    if (int bad = FirstBadGlyph(impl.info, check); bad >= 0) {
        Log::Error("Font: \"{}\" has a damaged outline (glyph {}); text is not drawn", label, bad);
        return nullptr;
    }
    // Scaling an em to 1 pixel gives the factor from font units to ems: 1/2048 for a font with
    // 2048 units per em.
    impl.scale = stbtt_ScaleForMappingEmToPixels(&impl.info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * impl.scale;
    font->descent_ = static_cast<float>(descent) * impl.scale;
    font->lineGap_ = static_cast<float>(gap) * impl.scale;

    std::vector<stbtt_packedchar> packed;
    std::vector<stbtt_pack_range> ranges;
    size_t total = 0;
    for (const Range& r : kRanges)
        total += static_cast<size_t>(r.count);
    // Sized in full before the ranges take pointers into it; growing it later would leave them
    // dangling.
    packed.resize(total);
    size_t at = 0;
    for (const Range& r : kRanges) {
        stbtt_pack_range pr{};
        // The macro marks the size as pixels per em rather than as the height from ascent to
        // descent. Dividing by kBakeEm further down gives ems only because of this.
        pr.font_size = STBTT_POINT_SIZE(kBakeEm);
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        pr.chardata_for_range = packed.data() + at;
        ranges.push_back(pr);
        at += static_cast<size_t>(r.count);
    }
    const int width = 1024;
    std::vector<unsigned char> bitmap;
    int height = 0;
    for (int h : {1024, 2048}) {
        // Cleared for each try, so glyphs drawn by a failed attempt at 1024 rows do not remain in
        // the taller bitmap. height stays 0 until a size holds everything, and so doubles as the
        // failure sign.
        bitmap.assign(static_cast<size_t>(width) * static_cast<size_t>(h), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), width, h, 0, kPadding, nullptr)) break;
        int ok = stbtt_PackFontRanges(&pc, data, 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) {
            height = h;
            break;
        }
    }
    if (height == 0) {
        Log::Error("Font: the glyphs of \"{}\" do not fit in an atlas", label);
        return nullptr;
    }

    // The packer writes rows top first; textures keep them bottom first.
    auto atlas = std::make_shared<Texture>(width, height, 1);
    std::vector<uint8_t>& px = atlas->mutablePixels();
    for (int y = 0; y < height; ++y)
        std::copy_n(bitmap.begin() + static_cast<ptrdiff_t>(y) * width, width,
                    px.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width);
    atlas->wrapMode = Texture::Wrap::CLAMP;
    atlas->Apply();

    const float w = static_cast<float>(width), hgt = static_cast<float>(height);
    // Walks the ranges in the order they were packed, so packed[at] belongs to cp. The loop header
    // advances at, which keeps the two in step when a missing code point is skipped.
    at = 0;
    for (const Range& r : kRanges)
        for (int i = 0; i < r.count; ++i, ++at) {
            const stbtt_packedchar& pc = packed[at];
            auto cp = static_cast<uint32_t>(r.first + i);
            // Code points the font lacks were packed as its "missing" box; leave them out.
            if (stbtt_FindGlyphIndex(&impl.info, static_cast<int>(cp)) == 0) continue;
            Glyph g;
            // The packer measures y downwards from the baseline and glyphs measure it upwards, so
            // the signs flip and the ends swap: yoff -36 and yoff2 0 give a min.y of 0 and a max.y
            // of 0.75.
            g.min = {pc.xoff / kBakeEm, -pc.yoff2 / kBakeEm};
            g.max = {pc.xoff2 / kBakeEm, -pc.yoff / kBakeEm};
            // v is counted from the bottom because the rows were flipped: packed rows 0 to 48 of
            // 1024 become v from 976/1024 to 1.
            g.uvMin = {pc.x0 / w, (hgt - pc.y1) / hgt};
            g.uvMax = {pc.x1 / w, (hgt - pc.y0) / hgt};
            g.advance = pc.xadvance / kBakeEm;
            impl.glyphs[cp] = g;
        }
    font->atlas_ = std::move(atlas);
    return font;
}

std::shared_ptr<const Font> Font::Default() {
    // Loaded on the first call and kept for the whole run. A failed load is kept as well: later
    // calls return null without trying again.
    static const std::shared_ptr<const Font> font = Load(Assets::Path("fonts/DejaVuSans-Bold.ttf"));
    return font;
}

const Font::Glyph* Font::Find(uint32_t codepoint) const {
    // Control characters give null rather than the "?" that stands in for other code points
    // without a glyph. The result is also null when the font has no "?", so callers have to test
    // it.
    if (codepoint < 32 || (codepoint >= 127 && codepoint < 160)) return nullptr;
    const auto& glyphs = impl_->glyphs;
    auto it = glyphs.find(codepoint);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find('?');
    return it != glyphs.end() ? &it->second : nullptr;
}

// The advance comes in font units and is scaled to ems, the unit of Glyph::advance, so the two can
// be added. It is 0 when the font has no kerning table in use.
float Font::Kerning(uint32_t left, uint32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           impl_->scale;
}
