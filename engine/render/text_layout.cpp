/*
 * Turns UTF-8 text into positioned glyph quads. `LayoutText` decodes the bytes to code points, has
 * `BreakLines` cut them into index ranges, measures each range, then walks the ranges again to
 * place the quads. Breaking works in ems and the rest in the units of `size`. Measuring and
 * placing must treat kerning and missing glyphs alike, or aligned lines would drift from their
 * measured widths.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of bytes that follow; -1 marks a byte that
        // cannot start a sequence, such as a stray continuation byte.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits. For C3 A9, C3 leaves 3, and (3 << 6) | 0x29 is 0xE9.
        uint32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Just the lead byte is skipped, so the byte that broke the sequence is read again as
            // a possible start.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Line {
    size_t begin, end;  // code point indices
};

float Advance(const Font& font, const std::vector<uint32_t>& cps, size_t i, size_t lineBegin) {
    const Font::Glyph* g = font.Find(cps[i]);
    float a = g ? g->advance : 0;
    // The first code point of a line gets no kerning, because its neighbour sits on the line
    // before.
    if (i > lineBegin) a += font.Kerning(cps[i - 1], cps[i]);
    return a;
}

// Splits at line feeds and, when wrapping, at the last space that keeps a line inside the
// width; a word wider than the width breaks where it overflows.
std::vector<Line> BreakLines(const Font& font, const std::vector<uint32_t>& cps, float wrapEms) {
    std::vector<Line> lines;
    size_t begin = 0;
    float width = 0;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\n') {
            lines.push_back({begin, i});
            begin = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        float a = Advance(font, cps, i, begin);
        // Spaces never cause a break, so they may hang past the width. Requiring `i > begin`
        // leaves at least one code point on a line, even when the width is narrower than a glyph.
        if (wrapEms > 0 && cps[i] != ' ' && width + a > wrapEms && i > begin) {
            if (lastSpace != SIZE_MAX) {
                lines.push_back({begin, lastSpace});
                // The space at the break belongs to neither line. With glyphs and spaces 1 em wide
                // and a wrap of 4, "ab cd" overflows at "d" and becomes "ab" and "cd".
                begin = lastSpace + 1;
            } else {
                lines.push_back({begin, i});
                begin = i;
            }
            lastSpace = SIZE_MAX;
            width = 0;
            // What was carried over is measured afresh, since its first code point has lost its
            // kerning.
            for (size_t k = begin; k < i; ++k)
                width += Advance(font, cps, k, begin);
            a = Advance(font, cps, i, begin);
        }
        if (cps[i] == ' ') lastSpace = i;
        width += a;
    }
    // Runs for empty text too, so there is always at least one line; `LayoutText` relies on that
    // when it takes the widest.
    lines.push_back({begin, cps.size()});
    return lines;
}

}  // namespace

TextBlock LayoutText(const Font& font, std::string_view text, const TextLayoutOptions& o) {
    std::vector<uint32_t> cps = DecodeUtf8(text);
    // Dropping carriage returns makes CR LF break once and keeps them out of the kerning pairs.
    std::erase(cps, uint32_t{'\r'});
    const float size = o.size;
    // A size of zero or less turns wrapping off, which also avoids dividing by zero.
    const float wrapEms = size > 0 && o.wrapWidth > 0 ? o.wrapWidth / size : 0;
    std::vector<Line> lines = BreakLines(font, cps, wrapEms);

    TextBlock block;
    block.lineHeight = font.lineHeight() * size * o.lineSpacing;
    for (const Line& l : lines) {
        float w = 0;
        for (size_t i = l.begin; i < l.end; ++i)
            w += Advance(font, cps, i, l.begin);
        block.lineWidths.push_back(w * size);
    }
    float widest = *std::max_element(block.lineWidths.begin(), block.lineWidths.end());
    float blockWidth = o.alignWidth > 0 ? o.alignWidth : widest;
    block.size = {blockWidth, (font.ascent() - font.descent()) * size +
                                  static_cast<float>(lines.size() - 1) * block.lineHeight};

    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& l = lines[n];
        // Negative when a line is wider than `alignWidth`; a centred line then sticks out equally
        // on both sides.
        float slack = blockWidth - block.lineWidths[n];
        float x = o.alignment == TextAlignment::LEFT     ? 0
                  : o.alignment == TextAlignment::CENTER ? slack / 2
                                                         : slack;
        // The block's top is y = 0 and lines run downwards, so baselines are negative for a
        // positive ascent.
        float baseline = -font.ascent() * size - static_cast<float>(n) * block.lineHeight;
        for (size_t i = l.begin; i < l.end; ++i) {
            if (i > l.begin) x += font.Kerning(cps[i - 1], cps[i]) * size;
            const Font::Glyph* g = font.Find(cps[i]);
            if (!g) continue;
            // A glyph with an empty box, as a space usually has, gets no quad but still moves the
            // pen.
            if (g->max.x > g->min.x && g->max.y > g->min.y) {
                block.quads.push_back({{x + g->min.x * size, baseline + g->min.y * size},
                                       {x + g->max.x * size, baseline + g->max.y * size},
                                       g->uvMin,
                                       g->uvMax});
            }
            x += g->advance * size;
        }
    }
    return block;
}

Vector2 AnchorPoint(TextAnchor anchor, Vector2 size) {
    int i = static_cast<int>(anchor);
    // Counts anchors in rows of three from the top left: value 5 is column 2, row 1, giving
    // {size.x, -size.y / 2}.
    float column = static_cast<float>(i % 3) * 0.5f, row = static_cast<float>(i / 3) * 0.5f;
    return {size.x * column, -size.y * row};
}

TextAlignment AlignmentOf(TextAnchor anchor) {
    // Holds while the alignments are numbered in the same order as the anchor's columns.
    return static_cast<TextAlignment>(static_cast<int>(anchor) % 3);
}
