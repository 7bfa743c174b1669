/*
 * Follows the offsets in a TrueType file and refuses any that lead outside the data. TablesOk has
 * to run first: it measures the table directory, records where the tables lie, vets the character
 * map and kerning, and sizes the per-glyph cache. GlyphOk then judges single glyphs, finding their
 * bytes with GlyphRange and passing them to SimpleOk or to CompositeOk, which calls GlyphOk again
 * for its parts. U8, U16 and U32 check no bounds themselves, so an In test must cover the bytes
 * before they are read.
 */
#include "engine/render/font_check.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxComponentDepth = 8;
constexpr uint32_t kMaxGlyphPoints = 1 << 16;
// Outline coordinates are 16-bit in the rasteriser.
constexpr double kMaxExtent = 32767;

}  // namespace

bool FontCheck::Find(const char* tag, Table& out) const {
    // Tags compare as big-endian numbers, the way U32 reads them: "cmap" becomes 0x636D6170. Going
    // through uint8_t keeps a char above 127 from sign-extending over the other bytes.
    const uint32_t want = static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24 |
                          static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 8 |
                          static_cast<uint8_t>(tag[3]);
    const uint32_t count = U16(4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t rec = 12 + 16 * i;
        if (U32(rec) != want) continue;
        out = {U32(rec + 8), U32(rec + 12)};
        return true;  // the first of a tag, as the rasteriser takes it
    }
    return false;
}

// The steps read fields that earlier steps have measured, so their order has to stay. `why` may be
// null. Damaged kerning does not fail the font; it only leaves kernOk_ or gposOk_ false.
bool FontCheck::TablesOk(std::string* why) {
    auto fail = [&](const char* what) {
        if (why) *why = what;
        return false;
    };
    const Table file{0, static_cast<uint32_t>(std::min<size_t>(bytes_.size(), UINT32_MAX))};
    if (bytes_.size() > UINT32_MAX) return fail("larger than a font can be");
    if (!In(0, 12, file)) return fail("too short");
    const uint32_t version = U32(0);
    if (version != 0x00010000 && version != 0x74727565)  // 'true'
        return fail("not a TrueType outline font");
    const uint32_t count = U16(4);
    if (!In(12, 16ull * count, file)) return fail("table directory cut short");
    // Later In calls compare with a table's own range, which is enough only because this loop has
    // shown that range to lie inside the file.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t rec = 12 + 16 * i;
        if (!In(U32(rec + 8), U32(rec + 12), file)) return fail("a table lies past the end");
    }
    if (!Find("cmap", cmap_) || !Find("head", head_) || !Find("hhea", hhea_) ||
        !Find("hmtx", hmtx_) || !Find("loca", loca_) || !Find("glyf", glyf_) ||
        !Find("maxp", maxp_))
        return fail("a required table is missing");
    if (!In(head_.offset, 54, head_)) return fail("head table cut short");
    const uint32_t unitsPerEm = U16(head_.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return fail("bad units per em");
    const uint32_t locFormat = U16(head_.offset + 50);
    if (locFormat > 1) return fail("bad glyph location format");
    longLoca_ = locFormat == 1;
    if (!In(maxp_.offset, 6, maxp_)) return fail("maxp table cut short");
    numGlyphs_ = static_cast<int>(U16(maxp_.offset + 4));
    if (numGlyphs_ < 1) return fail("no glyphs");
    if (!In(hhea_.offset, 36, hhea_)) return fail("hhea table cut short");
    const uint32_t longMetrics = U16(hhea_.offset + 34);
    if (longMetrics < 1) return fail("no horizontal metrics");
    const uint64_t glyphs = static_cast<uint64_t>(numGlyphs_);
    // Glyphs past the long metrics have just a 2-byte side bearing: 10 glyphs with 3 long metrics
    // need 4 * 3 + 2 * 7 = 26 bytes.
    const uint64_t metricsBytes =
        longMetrics >= glyphs ? 4 * glyphs : 4ull * longMetrics + 2 * (glyphs - longMetrics);
    if (!In(hmtx_.offset, metricsBytes, hmtx_)) return fail("hmtx table cut short");
    if (!In(loca_.offset, (glyphs + 1) * (longLoca_ ? 4 : 2), loca_))
        return fail("loca table cut short");
    if (!CmapOk()) return fail("damaged character map");
    hasKern_ = Find("kern", kern_);
    hasGpos_ = Find("GPOS", gpos_);
    kernOk_ = hasKern_ && CheckKern();
    gposOk_ = hasGpos_ && CheckGpos();
    // GlyphOk indexes this cache by glyph number, so it may be called only after a TablesOk that
    // returned true.
    glyphs_.assign(static_cast<size_t>(numGlyphs_), GlyphInfo{});
    return true;
}

// One damaged subtable among the eligible records fails the whole map, because the choice between
// them is not made here. A map without an eligible record fails too.
bool FontCheck::CmapOk() const {
    if (!In(cmap_.offset, 4, cmap_)) return false;
    const uint32_t count = U16(cmap_.offset + 2);
    if (!In(cmap_.offset + 4, 8ull * count, cmap_)) return false;
    bool unicode = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t rec = cmap_.offset + 4 + 8 * i;
        const uint32_t platform = U16(rec), encoding = U16(rec + 2);
        // The records the rasteriser may pick: Unicode, and Windows BMP or full repertoire.
        if (platform != 0 && !(platform == 3 && (encoding == 1 || encoding == 10))) continue;
        const uint64_t at = uint64_t{cmap_.offset} + U32(rec + 4);
        if (at > UINT32_MAX || !SubtableOk(static_cast<uint32_t>(at))) return false;
        unicode = true;
    }
    return unicode;
}

// Bounds the bytes a lookup can touch, according to the format in the first word. Glyph numbers
// found there are not examined; GlyphOk refuses those out of range.
bool FontCheck::SubtableOk(uint32_t at) const {
    if (!In(at, 2, cmap_)) return false;
    switch (U16(at)) {
        case 0: {
            if (!In(at, 4, cmap_)) return false;
            const uint32_t length = U16(at + 2);
            return length >= 6 && In(at, length, cmap_);
        }
        case 6: {
            if (!In(at, 10, cmap_)) return false;
            return In(at + 10, 2ull * U16(at + 8), cmap_);
        }
        case 4: {
            if (!In(at, 14, cmap_)) return false;
            const uint32_t segments = U16(at + 6) / 2;
            if (segments == 0) return false;
            // The lookup's binary search trusts these three, so they must match the count.
            uint32_t range = 1, selector = 0;
            // Finds the largest power of two not above the segment count. Five segments give range
            // 4 and selector 2, which the table stores as 8, 2 and 2, the last being twice the one
            // segment left over.
            while (range * 2 <= segments) {
                range *= 2;
                ++selector;
            }
            if (U16(at + 8) / 2 != range || U16(at + 10) != selector ||
                U16(at + 12) / 2 != segments - range)
                return false;
            const uint64_t ends = at + 14, starts = ends + 2ull * segments + 2;
            const uint64_t offsets = starts + 4ull * segments;
            if (!In(ends, 8ull * segments + 2, cmap_)) return false;
            for (uint32_t s = 0; s < segments; ++s) {
                const uint32_t end = U16(ends + 2 * s), start = U16(starts + 2 * s);
                const uint32_t rangeOffset = U16(offsets + 2 * s);
                // With a range offset of 0 the glyph comes from the segment's delta, so there is
                // no array entry to check.
                if (rangeOffset == 0 || end < start) continue;
                // The range offset counts from its own position, and the segment's last character
                // reaches furthest. For characters 65 to 90 and an offset of 4, that read lies 4 +
                // 2 * 25 = 54 bytes further on.
                const uint64_t last = offsets + 2 * s + rangeOffset + 2ull * (end - start);
                if (!In(last, 2, cmap_)) return false;
            }
            return true;
        }
        case 12:
        case 13: {
            if (!In(at, 16, cmap_)) return false;
            // The group count is a full 32-bit number; 12ull keeps the product from wrapping to a
            // small size that would pass.
            return In(at + 16, 12ull * U32(at + 12), cmap_);
        }
        default:
            return false;  // the rasteriser has no lookup for the other formats
    }
}

// Looks at the first subtable only: coverage at byte 8, pair count at byte 10, 6-byte pairs from
// byte 18. A hundred pairs need 618 bytes in all.
bool FontCheck::CheckKern() const {
    const uint32_t at = kern_.offset;
    if (!In(at, 4, kern_)) return false;
    if (U16(at + 2) < 1) return true;  // no subtable: no kerning, nothing read
    if (!In(at, 10, kern_)) return false;
    if (U16(at + 8) != 1) return true;  // not horizontal kerning pairs: ignored
    if (!In(at, 18, kern_)) return false;
    return In(at + 18, 6ull * U16(at + 10), kern_);
}

// Coverage turns a glyph into an index into the caller's arrays, so the index must stay below
// `indexLimit` as well as the bytes inside the table.
bool FontCheck::CoverageOk(uint32_t at, uint32_t indexLimit) const {
    if (!In(at, 4, gpos_)) return false;
    const uint32_t count = U16(at + 2);
    switch (U16(at)) {
        case 1:
            return In(at + 4, 2ull * count, gpos_) && count <= indexLimit;
        case 2:
            if (!In(at + 4, 6ull * count, gpos_)) return false;
            for (uint32_t i = 0; i < count; ++i) {
                const uint64_t rec = at + 4 + 6ull * i;
                const uint32_t first = U16(rec), last = U16(rec + 2), index = U16(rec + 4);
                // The last glyph of a range gets the largest index: glyphs 10 to 14 starting at
                // index 3 reach 7, which a limit of 8 allows and a limit of 7 does not.
                if (last >= first && uint64_t{index} + (last - first) >= indexLimit) return false;
            }
            return true;
        default:
            return true;  // never matches
    }
}

bool FontCheck::ClassDefOk(uint32_t at) const {
    if (!In(at, 2, gpos_)) return false;
    switch (U16(at)) {
        case 1:
            return In(at, 6, gpos_) && In(at + 6, 2ull * U16(at + 4), gpos_);
        case 2:
            return In(at, 4, gpos_) && In(at + 4, 6ull * U16(at + 2), gpos_);
        default:
            return true;
    }
}

// Walks from the lookup list to lookups, subtables and pair data. Each offset counts from the
// structure that holds it, hence the sums on `list`, `lookup` and `table`.
bool FontCheck::CheckGpos() const {
    const uint32_t at = gpos_.offset;
    if (!In(at, 4, gpos_)) return false;
    if (U16(at) != 1 || U16(at + 2) != 0) return true;  // other versions are not read
    if (!In(at, 10, gpos_)) return false;
    const uint32_t list = at + U16(at + 8);
    if (!In(list, 2, gpos_) || !In(list + 2, 2ull * U16(list), gpos_)) return false;
    for (uint32_t i = 0, n = U16(list); i < n; ++i) {
        const uint32_t lookup = list + U16(list + 2 + 2 * i);
        if (!In(lookup, 6, gpos_)) return false;
        if (U16(lookup) != 2) continue;  // only pair adjustments are read
        const uint32_t subtables = U16(lookup + 4);
        if (!In(lookup + 6, 2ull * subtables, gpos_)) return false;
        for (uint32_t s = 0; s < subtables; ++s) {
            const uint32_t table = lookup + U16(lookup + 6 + 2 * s);
            if (!In(table, 10, gpos_)) return false;
            const uint32_t format = U16(table);
            // Value formats 4 and 0 mean a single 2-byte advance per pair, for the first glyph.
            // Subtables with other value formats get only their coverage checked.
            const bool read = U16(table + 4) == 4 && U16(table + 6) == 0;
            const uint32_t coverage = table + U16(table + 2);
            if (format == 1) {
                const uint32_t sets = U16(table + 8);
                if (!CoverageOk(coverage, read ? sets : 65536)) return false;
                if (!read) continue;
                if (!In(table + 10, 2ull * sets, gpos_)) return false;
                for (uint32_t k = 0; k < sets; ++k) {
                    const uint32_t set = table + U16(table + 10 + 2 * k);
                    if (!In(set, 2, gpos_) || !In(set + 2, 4ull * U16(set), gpos_)) return false;
                }
            } else if (format == 2) {
                // Two 16-bit numbers add up to at most 131070, so this limit never refuses an
                // index and only the byte ranges are tested.
                if (!CoverageOk(coverage, 65536 * 2)) return false;
                if (!read) continue;
                if (!In(table, 16, gpos_)) return false;
                if (!ClassDefOk(table + U16(table + 8)) || !ClassDefOk(table + U16(table + 10)))
                    return false;
                // One 2-byte advance for each pairing of classes: 3 by 4 classes make 12 cells, or
                // 24 bytes.
                const uint64_t cells = uint64_t{U16(table + 12)} * U16(table + 14);
                if (!In(table + 16, 2 * cells, gpos_)) return false;
            } else if (!CoverageOk(coverage, 65536 * 2)) {
                return false;
            }
        }
    }
    return true;
}

// The glyph number must already be in range. Reading the entry after it works even for the last
// glyph, since TablesOk asked for one entry more than there are glyphs. Equal ends mean an empty
// glyph.
bool FontCheck::GlyphRange(int glyph, uint32_t& begin, uint32_t& end) const {
    const uint64_t g = static_cast<uint64_t>(glyph);
    if (longLoca_) {
        begin = U32(loca_.offset + 4 * g);
        end = U32(loca_.offset + 4 * g + 4);
    } else {
        // The short format stores half the offset: an entry of 50 means byte 100.
        begin = U16(loca_.offset + 2 * g) * 2;
        end = U16(loca_.offset + 2 * g + 2) * 2;
    }
    if (begin > end || end > glyf_.length) return false;
    begin += glyf_.offset;
    end += glyf_.offset;
    return true;
}

// Reads in file order: contour ends, instructions, flags, all x deltas, then all y deltas. `at`
// carries on from one part to the next, so none can be skipped or swapped.
bool FontCheck::SimpleOk(uint32_t begin, uint32_t end, int contours, GlyphInfo& info) const {
    const Table g{begin, end - begin};
    const uint64_t ends = begin + 10;
    if (!In(ends, 2ull * contours + 2, g)) return false;
    uint32_t previous = 0;
    for (int c = 0; c < contours; ++c) {
        const uint32_t e = U16(ends + 2 * c);
        // Ends must rise, or a contour would have no points. Ends of 3 and 7 make two contours of
        // four points.
        if (c > 0 && e <= previous) return false;
        previous = e;
    }
    const uint32_t points = previous + 1;
    // A contour of one off-curve point makes the rasteriser look one point past the outline.
    uint64_t at = ends + 2ull * contours;
    // The instruction length needs no test of its own: there is at least one point, so the flag
    // loop's first In catches a jump past the glyph.
    at += 2 + U16(at);  // instructions
    std::vector<uint8_t> flags;
    flags.reserve(points);
    while (flags.size() < points) {
        if (!In(at, 1, g)) return false;
        const uint8_t f = static_cast<uint8_t>(U8(at++));
        uint32_t repeat = 0;
        // A repeat count follows this flag: a count of 3 makes it stand for four points. Repeats
        // beyond the last point are dropped.
        if (f & 8) {
            if (!In(at, 1, g)) return false;
            repeat = U8(at++);
        }
        for (uint32_t r = 0; r <= repeat && flags.size() < points; ++r)
            flags.push_back(f);
    }
    for (int c = 0, first = 0; c < contours; ++c) {
        const int last = static_cast<int>(U16(ends + 2 * c));
        if (last == first && !(flags[static_cast<size_t>(first)] & 1) &&
            last + 1 == static_cast<int>(points))
            return false;
        first = last + 1;
    }
    int32_t extent = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
        int32_t v = 0;
        for (uint8_t f : flags) {
            // A short delta is one byte with sameBit as its sign, set meaning plus. Without
            // shortBit, a set sameBit repeats the coordinate and takes no bytes.
            if (f & shortBit) {
                if (!In(at, 1, g)) return false;
                v += (f & sameBit) ? static_cast<int32_t>(U8(at)) : -static_cast<int32_t>(U8(at));
                at += 1;
            } else if (!(f & sameBit)) {
                if (!In(at, 2, g)) return false;
                v += S16(at);
                at += 2;
            }
            // The rasteriser keeps coordinates in 16 bits.
            if (v > 32767 || v < -32768) return false;
            extent = std::max(extent, std::abs(v));
        }
    }
    info.extent = extent;
    info.points = points;
    info.depth = 0;
    return true;
}

bool FontCheck::CompositeOk(uint32_t begin, uint32_t end, GlyphInfo& info) {
    const Table g{begin, end - begin};
    uint64_t at = begin + 10;
    double extent = 0;
    uint64_t points = 0;
    int depth = 0;
    for (bool more = true; more;) {
        if (!In(at, 4, g)) return false;
        const uint32_t flags = U16(at), component = U16(at + 2);
        at += 4;
        if (!(flags & 2)) return false;  // point matching is not supported by the rasteriser
        double dx = 0, dy = 0;
        if (flags & 1) {
            if (!In(at, 4, g)) return false;
            dx = S16(at), dy = S16(at + 2);
            at += 4;
        } else {
            if (!In(at, 2, g)) return false;
            dx = static_cast<int8_t>(U8(at)), dy = static_cast<int8_t>(U8(at + 1));
            at += 2;
        }
        double m[4] = {1, 0, 0, 1};
        auto f2dot14 = [&](uint64_t p) { return S16(p) / 16384.0; };
        // One scale for both axes, one for each, or a full 2 by 2 matrix; otherwise the identity
        // stands.
        if (flags & 8) {
            if (!In(at, 2, g)) return false;
            m[0] = m[3] = f2dot14(at);
            at += 2;
        } else if (flags & 0x40) {
            if (!In(at, 4, g)) return false;
            m[0] = f2dot14(at), m[3] = f2dot14(at + 2);
            at += 4;
        } else if (flags & 0x80) {
            if (!In(at, 8, g)) return false;
            for (int i = 0; i < 4; ++i)
                m[i] = f2dot14(at + 2 * i);
            at += 8;
        }
        more = (flags & 0x20) != 0;
        // GlyphOk must run before the entry is read, as it fills in the extent, points and depth
        // used below. It never resizes the cache, so `info` stays valid through the recursion.
        if (component >= static_cast<uint32_t>(numGlyphs_) || !GlyphOk(static_cast<int>(component)))
            return false;
        const GlyphInfo& part = glyphs_[component];
        // The rasteriser's transform, bounded: scale times the rotated coordinates plus shift.
        const double c = part.extent;
        const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
        const double sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
        // Absolute values give the worst case over all signs. A part reaching 1000, at half scale
        // and shifted by 100 in x, counts as 0.5 * (500 + 100) = 300.
        extent = std::max({extent, sx * (std::fabs(m[0]) * c + std::fabs(m[2]) * c + std::fabs(dx)),
                           sy * (std::fabs(m[1]) * c + std::fabs(m[3]) * c + std::fabs(dy))});
        points += part.points;
        depth = std::max(depth, part.depth + 1);
    }
    if (extent >= kMaxExtent || points > kMaxGlyphPoints || depth > kMaxComponentDepth)
        return false;
    info.extent = static_cast<int32_t>(std::ceil(extent));
    info.points = static_cast<uint32_t>(points);
    info.depth = static_cast<uint8_t>(depth);
    return true;
}

bool FontCheck::GlyphOk(int glyph) {
    if (glyph < 0 || glyph >= numGlyphs_) return false;
    GlyphInfo& info = glyphs_[static_cast<size_t>(glyph)];
    if (info.state >= 2) return info.state == 2;
    if (info.state == 1) return false;  // a component cycle
    // Must be set before the components are visited. If A uses B and B uses A, the second visit to
    // A sees 1 and fails, and both end as bad.
    info.state = 1;
    uint32_t begin = 0, end = 0;
    bool ok = GlyphRange(glyph, begin, end);
    // A glyph with no bytes, such as a space, passes with extent and points of 0.
    if (ok && begin != end) {
        ok = end - begin >= 10;
        const int contours = ok ? S16(begin) : 0;
        if (ok && contours > 0) ok = SimpleOk(begin, end, contours, info);
        if (ok && contours < 0) ok = CompositeOk(begin, end, info);
    }
    info.state = ok ? 2 : 3;
    return ok;
}
