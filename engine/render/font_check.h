#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Checks a TrueType font against its length before the rasteriser (which trusts every
/// offset it reads) sees it: the table directory, the tables read at start-up, the character
/// map, the kerning tables and, glyph by glyph, the outlines and their components. A font
/// that passes can be read without leaving its bytes, overflowing a coordinate or recursing
/// without end.
class FontCheck {
  public:
    explicit FontCheck(std::string_view bytes) : bytes_(bytes) {}

    /// The directory and the tables every lookup needs; false with the reason in `why`.
    bool TablesOk(std::string* why);
    /// Whether the optional kerning tables can be used (after `TablesOk`).
    bool KernOk() const { return kernOk_; }
    bool hasKern() const { return hasKern_; }
    bool hasGpos() const { return hasGpos_; }
    bool GposOk() const { return gposOk_; }
    int glyphCount() const { return numGlyphs_; }
    /// One glyph's outline and everything it is made of (after `TablesOk`).
    bool GlyphOk(int glyph);

  private:
    struct Table {
        uint32_t offset = 0, length = 0;
    };
    struct GlyphInfo {
        int8_t state = 0;  // 0 unchecked, 1 checking, 2 good, 3 bad
        uint8_t depth = 0;
        int32_t extent = 0;  // largest coordinate magnitude
        uint32_t points = 0;
    };

    /// Whether the `n` bytes at file offset `at` lie inside table `t`.
    static bool In(uint64_t at, uint64_t n, const Table& t) {
        return at >= t.offset && at - t.offset <= t.length && n <= t.length - (at - t.offset);
    }
    uint32_t U8(uint64_t at) const { return static_cast<uint8_t>(bytes_[at]); }
    uint32_t U16(uint64_t at) const { return U8(at) << 8 | U8(at + 1); }
    int32_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
    bool Find(const char* tag, Table& out) const;
    bool CmapOk() const;
    bool SubtableOk(uint32_t at) const;
    bool CheckKern() const;
    bool CheckGpos() const;
    bool CoverageOk(uint32_t at, uint32_t indexLimit) const;
    bool ClassDefOk(uint32_t at) const;
    bool GlyphRange(int glyph, uint32_t& begin, uint32_t& end) const;
    bool SimpleOk(uint32_t begin, uint32_t end, int contours, GlyphInfo& info) const;
    bool CompositeOk(uint32_t begin, uint32_t end, GlyphInfo& info);

    std::string_view bytes_;
    Table cmap_, head_, hhea_, hmtx_, loca_, glyf_, maxp_, kern_, gpos_;
    bool hasKern_ = false, hasGpos_ = false, kernOk_ = false, gposOk_ = false;
    int numGlyphs_ = 0;
    bool longLoca_ = false;
    std::vector<GlyphInfo> glyphs_;
};
