/*
 * Checks how text becomes positioned glyph quads, from UTF-8 decoding and font lookup through line
 * breaking, wrapping and alignment to the mesh that TextMesh builds. LayoutText() measures with x
 * growing right from 0 and y going down from 0 at the block's top, so lower lines have smaller y.
 * Expected sizes come from the font's own metrics and from Width(), not from fixed numbers, so
 * they hold for another font file. TextMesh caches its mesh and makes a new one when its fields
 * change.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_mesh.h"
#include "tests/engine/core/recorder.h"

namespace {

const Font& F() {
    const Font* f = Font::Default().get();
    // EXPECT is used because ASSERT returns from a void function and this one must return a
    // reference.
    EXPECT_NE(f, nullptr) << "the game's font is missing from assets/fonts";
    return *f;
}

float Width(std::string_view s) {
    // Default options lay text out at size 1, so callers multiply the result by their own size.
    return LayoutText(F(), s, {}).lineWidths.at(0);
}

TEST(TextLayoutTest, LineFeedsStartLinesOneLineHeightApart) {
    TextLayoutOptions o;
    o.size = 10;
    TextBlock b = LayoutText(F(), "AB\nA\n", o);
    ASSERT_EQ(b.lineCount(), 3) << "a final line feed gives an empty last line";
    EXPECT_FLOAT_EQ(b.lineHeight, F().lineHeight() * 10);
    EXPECT_EQ(b.lineWidths[2], 0);
    EXPECT_NEAR(b.lineWidths[0], Width("AB") * 10, 1e-3f);
    // Three lines need two steps of lineHeight, plus one line's own extent from ascent down to
    // descent.
    EXPECT_NEAR(b.size.y, (F().ascent() - F().descent()) * 10 + 2 * b.lineHeight, 1e-3f);
    ASSERT_EQ(b.quads.size(), 3u);
    // The second A sits one line below the first, at the left edge.
    EXPECT_NEAR(b.quads[0].min.y - b.quads[2].min.y, b.lineHeight, 1e-3f);
    // Allows for the small gap before the letter; at size 10, a place after another letter would
    // be further right.
    EXPECT_LT(b.quads[2].min.x, 1.5f);
    // Everything lies below the block's top.
    for (const TextQuad& q : b.quads)
        EXPECT_LE(q.max.y, 0);
    // Carriage returns are ignored and spaces draw nothing but still advance.
    TextBlock crlf = LayoutText(F(), "A B\r\nC", o);
    EXPECT_EQ(crlf.lineCount(), 2);
    // A, B and C: neither the space, the carriage return nor the line feed makes a quad.
    EXPECT_EQ(crlf.quads.size(), 3u);
    EXPECT_NEAR(crlf.lineWidths[0], Width("A B") * 10, 1e-3f);
}

TEST(TextLayoutTest, AlignmentPlacesEachLineInTheBlock) {
    struct Case {
        TextAlignment alignment;
        float shortLineShift;  // share of the slack
    };
    for (Case c : {Case{TextAlignment::LEFT, 0}, Case{TextAlignment::CENTER, 0.5f},
                   Case{TextAlignment::RIGHT, 1}}) {
        TextLayoutOptions o;
        o.alignment = c.alignment;
        TextBlock b = LayoutText(F(), "WWWW\nI", o);
        TextBlock alone = LayoutText(F(), "I", {});
        float slack = b.size.x - b.lineWidths[1];
        EXPECT_NEAR(b.quads.back().min.x - alone.quads[0].min.x, slack * c.shortLineShift, 1e-4f);
    }
    // A fixed alignment width (UI rectangles) centres within it.
    TextLayoutOptions o;
    o.alignment = TextAlignment::CENTER;
    o.alignWidth = 100;
    TextBlock b = LayoutText(F(), "I", o);
    EXPECT_EQ(b.size.x, 100);
    // The middle of the visible strokes can be slightly off the middle of the advance width, hence
    // the loose tolerance.
    EXPECT_NEAR((b.quads[0].min.x + b.quads[0].max.x) / 2, 50, 0.1f);
}

TEST(TextLayoutTest, WrappingBreaksAtSpacesOrInsideLongWords) {
    TextLayoutOptions o;
    o.size = 1;
    // The extra 0.01 keeps rounding from pushing out a word that fits exactly.
    o.wrapWidth = Width("world") + 0.01f;
    TextBlock b = LayoutText(F(), "world hi", o);
    ASSERT_EQ(b.lineCount(), 2);
    EXPECT_NEAR(b.lineWidths[0], Width("world"), 1e-4f) << "the breaking space is dropped";
    EXPECT_NEAR(b.lineWidths[1], Width("hi"), 1e-4f);
    // Five letters and two, so no glyph is lost or repeated at the break.
    EXPECT_EQ(b.quads.size(), 7u);

    // Now a single word is too long for the line and has no space to break at, so it is cut
    // between letters.
    o.wrapWidth = Width("abc") + 0.01f;
    TextBlock word = LayoutText(F(), "abcdefgh", o);
    EXPECT_EQ(word.lineCount(), 3) << "abc / def / gh";
    for (float w : word.lineWidths)
        EXPECT_LE(w, o.wrapWidth);
    // Line feeds still break, and no wrap width means one line.
    EXPECT_EQ(LayoutText(F(), "hello world", {}).lineCount(), 1);
}

TEST(TextLayoutTest, AnchorsNameTheBlocksCornersAndMiddles) {
    // Points are measured from the block's top left with y going down, so the middle right of a 10
    // by 4 block is (10, -2).
    const Vector2 size{10, 4};
    struct Case {
        TextAnchor anchor;
        Vector2 point;
        TextAlignment column;
    } cases[] = {
        {TextAnchor::UPPER_LEFT, {0, 0}, TextAlignment::LEFT},
        {TextAnchor::UPPER_CENTER, {5, 0}, TextAlignment::CENTER},
        {TextAnchor::MIDDLE_RIGHT, {10, -2}, TextAlignment::RIGHT},
        {TextAnchor::MIDDLE_CENTER, {5, -2}, TextAlignment::CENTER},
        {TextAnchor::LOWER_LEFT, {0, -4}, TextAlignment::LEFT},
        {TextAnchor::LOWER_RIGHT, {10, -4}, TextAlignment::RIGHT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnchorPoint(c.anchor, size), c.point) << int(c.anchor);
        // The column depends on the left, centre or right part of the anchor; the row makes no
        // difference.
        EXPECT_EQ(AlignmentOf(c.anchor), c.column) << int(c.anchor);
    }
}

TEST(TextLayoutTest, Utf8DecodesAndUnknownCharactersShowAsQuestionMarks) {
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9, and E2 80 94 gives (2 << 12) | 0x14 = 0x2014.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x80\x94"), (std::vector<uint32_t>{'a', 0xE9, 0x2014}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    // The bracket is not a continuation byte, so the broken sequence ends before it and the
    // bracket is kept. The stray byte after it becomes a replacement character of its own.
    EXPECT_EQ(DecodeUtf8("\xE2\x28\xA1"), (std::vector<uint32_t>{0xFFFD, '(', 0xFFFD}));
    const Font::Glyph* question = F().Find('?');
    ASSERT_NE(question, nullptr);
    EXPECT_NE(F().Find(0xE9), question) << "Latin-1 letters are in the atlas";
    // Find() returns the question mark's own glyph for characters the font lacks, so comparing
    // pointers is enough. A tab gets null instead, which means nothing to draw.
    EXPECT_EQ(F().Find(0x4E2D), question);
    EXPECT_EQ(F().Find('\t'), nullptr);
}

TEST(TextLayoutTest, BadFontFilesAreLoggedAndGiveNoFont) {
    Log::SetEcho(false, false);
    Log::Clear();
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Font::FromBytes("not a font at all", "junk.ttf"), nullptr);
    // One error for each failed load, from a missing file and from bytes that are not a font.
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_TRUE(Log::Contains("junk.ttf"));
}

// Adds nothing to the engine fixture except a suite name of its own; the tests below need it to
// create game objects.
class TextMeshTest : public EngineTest {};

TEST_F(TextMeshTest, SizeFollowsFontAndCharacterSizeAndTheMeshFollowsTheText) {
    auto* t = GameObject::Create("Lyric")->AddComponent<TextMesh>();
    EXPECT_FLOAT_EQ(t->emSize(), 1.3f) << "font size 0 counts as 13";
    t->fontSize = 256;
    t->characterSize = 0.02f;
    // The em size is font size times character size over 10: 256 * 0.02 / 10 = 0.512, and 128 *
    // 0.04 / 10 comes to the same.
    EXPECT_FLOAT_EQ(t->emSize(), 0.512f);
    t->fontSize = 128;
    t->characterSize = 0.04f;
    EXPECT_FLOAT_EQ(t->emSize(), 0.512f);

    t->text = "AB\nCD";
    t->anchor = TextAnchor::MIDDLE_CENTER;
    auto first = t->mesh();
    ASSERT_NE(first, nullptr);
    // Four letters with four corners each; the line feed adds none.
    EXPECT_EQ(first->vertices.size(), 16u);
    EXPECT_EQ(t->mesh(), first) << "unchanged fields keep the mesh";
    // Centred: the glyphs straddle the origin both ways.
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (Vector3 v : first->vertices) {
        lo = std::min(lo, v.x), hi = std::max(hi, v.x);
        bottom = std::min(bottom, v.y), top = std::max(top, v.y);
    }
    EXPECT_LT(lo, 0);
    EXPECT_GT(hi, 0);
    EXPECT_NEAR(lo, -hi, 0.1f);
    EXPECT_LT(bottom, 0);
    EXPECT_GT(top, 0);
    t->text = "ABC";
    auto second = t->mesh();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->vertices.size(), 12u);
    // Whoever still holds the old mesh, such as a copy sharing it, keeps seeing the old text.
    EXPECT_EQ(first->vertices.size(), 16u) << "a mesh in use is never edited";
}

TEST_F(TextMeshTest, CopiesShareTheMeshUntilTheirTextChanges) {
    GameObject* tmpl = GameObject::CreateTemplate("Word");
    auto* t = tmpl->AddComponent<TextMesh>();
    t->text = "hi";
    auto mesh = t->mesh();
    auto* copy = Instantiate(t);
    // The copy takes over the mesh already built, so equal labels cost one mesh until a text
    // differs.
    EXPECT_EQ(copy->mesh(), mesh);
    copy->text = "bye";
    EXPECT_NE(copy->mesh(), mesh);
    EXPECT_EQ(t->mesh(), mesh);
    // The template has a TextMesh too but is not listed, so it is not drawn.
    EXPECT_EQ(TextMesh::all().size(), 1u) << "only the live copy draws";
}

}  // namespace
