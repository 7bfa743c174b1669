/*
 * Feeds the font loader damaged, small and unsuitable files and checks what it returns and how
 * much it logs. The damage is done in memory on a copy of the game's font: the helpers find a
 * table through the file's directory and overwrite chosen fields. Damage to the outlines or the
 * character map must refuse the whole font, while damaged kerning only costs the kerning. The log
 * is cleared before each load under test, so its counts belong to that load alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "engine/platform/files.h"
#include "engine/render/font.h"

namespace {

// An unreadable file gives an empty string, so a test should check the result before it looks up
// offsets in it.
std::string GameFont() {
    return Files::ReadAll(Assets::Path("fonts/DejaVuSans-Bold.ttf")).value_or("");
}

// Font files store numbers with the highest byte first. Each byte goes through uint8_t because a
// plain char can be negative and would spread its sign over the higher bits. The bytes 00 01 00 02
// give 65538.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 |
           static_cast<uint8_t>(b[at + 3]);
}

// The file offset of a table's directory record.
size_t Record(const std::string& b, const char* tag) {
    // The 12 byte header has the number of tables at byte 4, and records of 16 bytes follow it, so
    // the third record starts at 12 + 32 = 44.
    const size_t count = static_cast<uint8_t>(b[4]) << 8 | static_cast<uint8_t>(b[5]);
    for (size_t i = 0; i < count; ++i)
        if (b.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    // The failure is recorded without ending the test, so the function still has to return an
    // offset; the first record's serves.
    ADD_FAILURE() << "the game's font has no " << tag << " table";
    return 12;
}
size_t Table(const std::string& b, const char* tag) {
    // A record holds the tag, a checksum, the table's offset and its length, four bytes each, so
    // the offset stands at byte 8.
    return U32(b, Record(b, tag) + 8);
}
// Writes the low 16 bits of v, high byte first, and leaves the size of b unchanged; both bytes
// must already exist.
void Put16(std::string& b, size_t at, uint32_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v);
}

TEST(FontFileTest, DamagedFontsAreRefusedWithOneLineNeverReadPastTheirEnd) {
    const std::string good = GameFont();
    ASSERT_GT(good.size(), 100000u);
    // One kind of damage: the label shown when a check fails, and the edit made in place on the
    // bytes.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"cut to 100 KB", [](std::string& b) { b.resize(100 << 10); }},
        {"cut inside the directory", [](std::string& b) { b.resize(40); }},
        {"cut inside its last table", [](std::string& b) { b.resize(b.size() - 4); }},
        {"a table past the end", [](std::string& b) { Put16(b, Record(b, "glyf") + 12, 0x7FFF); }},
        {"glyph locations past the outlines",
         [](std::string& b) {
             size_t loca = Table(b, "loca");
             // Sets the first location entries to the highest value they can hold, whether they
             // are two or four bytes wide.
             for (size_t i = 0; i < 400; ++i)
                 b[loca + i] = '\xff';
         }},
        {"character map search values",
         [](std::string& b) {
             // Every format 4 subtable gets a search range far beyond its segments.
             size_t cmap = Table(b, "cmap");
             // The count is a 16 bit number at byte 2; its low byte is enough for fewer than 256
             // subtables.
             size_t count = static_cast<uint8_t>(b[cmap + 3]);
             for (size_t i = 0; i < count; ++i) {
                 // The records start after 4 bytes and take 8 each, with the subtable's offset in
                 // their last four, counted from the start of cmap.
                 size_t sub = cmap + U32(b, cmap + 4 + 8 * i + 4);
                 // The first two bytes of a subtable are its format, and only format 4 has the
                 // search range at byte 8.
                 if (b[sub] == 0 && b[sub + 1] == 4) Put16(b, sub + 8, 0xFFFE);
             }
         }},
        {"a glyph made of itself",
         [](std::string& b) {
             size_t g = Table(b, "glyf");  // glyph 0, drawn for every missing letter
             // As a signed number this is -1, a negative contour count, which marks a glyph made
             // of other glyphs.
             Put16(b, g, 0xFFFF);
             Put16(b, g + 10, 0x0002);  // one component, offsets as bytes
             Put16(b, g + 12, 0);       // glyph 0 again
             Put16(b, g + 14, 0);
         }},
        {"an outline outside its own box",
         [](std::string& b) {
             size_t g = Table(b, "glyf");
             // Bytes 2 to 9 are the four 16 bit limits of the glyph's box; zeroing them shrinks
             // the box to a point while the outline keeps its size.
             for (size_t i = 2; i < 10; ++i)
                 b[g + i] = 0;
         }},
        {"no units per em", [](std::string& b) { Put16(b, Table(b, "head") + 18, 0); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one kind of damage never hides another.
        std::string bytes = good;
        c.damage(bytes);
        Log::SetEcho(false, false);
        Log::Clear();
        EXPECT_EQ(Font::FromBytes(bytes, "damaged.ttf"), nullptr) << c.what;
        EXPECT_EQ(Log::ErrorCount(), 1) << c.what;
        EXPECT_TRUE(Log::Contains("damaged.ttf")) << c.what;
    }
}

TEST(FontFileTest, ADamagedKerningTableOnlyTurnsKerningOff) {
    std::string bytes = GameFont();
    std::shared_ptr<const Font> intact = Font::FromBytes(bytes, "intact.ttf");
    ASSERT_NE(intact, nullptr);
    ASSERT_NE(intact->Kerning('A', 'V'), 0.0f) << "the game's font kerns this pair";
    // The pair-adjustment lookups point past the table.
    size_t gpos = Table(bytes, "GPOS");
    Put16(bytes, gpos + 8, 0xFFF0);
    // Both kerning tables are spoiled, so that no intact source of pairs is left to answer for the
    // other.
    size_t kern = Table(bytes, "kern");
    Put16(bytes, kern + 10, 0xFFFF);  // more pairs than the table holds
    // Cleared after the intact font has loaded, so the single warning expected below comes from
    // the damaged one.
    Log::SetEcho(false, false);
    Log::Clear();
    std::shared_ptr<const Font> font = Font::FromBytes(bytes, "kern.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Kerning('A', 'V'), 0.0f);
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_NE(font->Find('A'), nullptr);
}

TEST(FontFileTest, ASmallFontWithACompositeGlyphAndKerningPairsLoads) {
    // The fuzzer's seed: .notdef, "A", "V" and a "?" made of "A", kerned "AV".
    const std::string path =
        (std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus/font/tiny.ttf")
            .string();
    Log::SetEcho(false, false);
    Log::Clear();
    std::shared_ptr<const Font> font = Font::Load(path);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Log::ErrorCount() + Log::WarningCount(), 0);
    EXPECT_LT(font->Kerning('A', 'V'), 0.0f);
    // A kerning pair has an order: the entry for A before V says nothing about V before A.
    EXPECT_EQ(font->Kerning('V', 'A'), 0.0f);
    ASSERT_NE(font->Find('?'), nullptr);
    EXPECT_NE(font->Find('?'), font->Find('A'));
    // The composite takes the same advance as the glyph it is built from, though it is an entry of
    // its own.
    EXPECT_FLOAT_EQ(font->Find('?')->advance, font->Find('A')->advance);
    EXPECT_EQ(font->Find('B'), font->Find('?')) << "a letter the font lacks";
}

TEST(FontFileTest, OnlyFontFilesAreReadAndOnlyUpToTheCap) {
    Log::SetEcho(false, false);
    Log::Clear();
    EXPECT_EQ(Font::Load("/"), nullptr) << "a folder";
    // This device delivers zeros without end, so a loader that read until the end of the file
    // would never return.
    EXPECT_EQ(Font::Load("/dev/zero"), nullptr) << "a device";
    EXPECT_EQ(Log::ErrorCount(), 2);
}

}  // namespace
