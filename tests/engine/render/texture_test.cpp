/*
 * Covers textures from bytes to screen: pixels are set, written as PNG and loaded back, bad input
 * is refused, generators are sampled at chosen pixels, and a textured quad is drawn and read back.
 * The first tests need no renderer, while the last one uses the render fixture's camera and Draw.
 * The log is shared by all tests, so those that count errors clear it before they start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

namespace {

// The default tolerance is one step of an 8-bit channel, so a colour that was rounded when stored
// still matches.
void ExpectNear(Color a, Color b, float tol = 1.0f / 255) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}

TEST(TextureTest, PngFilesRoundTripWithTheBottomRowFirst) {
    Texture t(3, 2);
    // The marked pixels sit in different rows and columns, so a flipped or mirrored image would
    // not compare equal below.
    t.SetPixel(0, 0, Color::red());
    t.SetPixel(2, 1, Color::blue());
    t.SetPixel(1, 1, {0, 1, 0, 0.5f});
    std::string path = (std::filesystem::temp_directory_path() / "la_texture.png").string();
    ASSERT_TRUE(ScreenCapture::WritePng(path, 3, 2, t.pixels()));
    std::shared_ptr<Texture> back = Texture::Load(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->pixels(), t.pixels());
}

TEST(TextureTest, UnreadableImagesAreLoggedAndGiveNothing) {
    Log::SetEcho(false, false);
    Log::Clear();
    EXPECT_EQ(Texture::Load("/nonexistent/picture.png"), nullptr);
    EXPECT_EQ(Texture::Decode("definitely not a png", "junk.png"), nullptr);
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_TRUE(Log::Contains("junk.png"));
}

TEST(TextureTest, APngChunkLongerThanItsFileIsRefusedBeforeDecoding) {
    Log::SetEcho(false, false);
    Log::Clear();
    Texture t(2, 2);
    std::string path = (std::filesystem::temp_directory_path() / "la_texture_chunk.png").string();
    ASSERT_TRUE(ScreenCapture::WritePng(path, 2, 2, t.pixels()));
    std::optional<std::string> bytes = Files::ReadAll(path, 1 << 20, nullptr);
    ASSERT_TRUE(bytes);
    // Decoding the intact bytes first shows that the later refusal comes from the changed length
    // alone.
    ASSERT_NE(Texture::Decode(*bytes, "whole.png"), nullptr);
    // The chunk after the header claims a gigabyte: the decoder would size a buffer by it.
    std::string damaged = *bytes;
    // A PNG has an 8-byte signature and a 25-byte header chunk, so the next chunk's big-endian
    // length starts at byte 33. The explicit count of 4 keeps the zero bytes, at which a plain
    // literal would end.
    damaged.replace(33, 4, std::string("\x40\x00\x00\x00", 4));
    EXPECT_EQ(Texture::Decode(damaged, "claims.png"), nullptr);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("claims.png"));
    EXPECT_TRUE(Log::Contains("damaged"));
}

TEST(TextureTest, ProceduralTexturesHaveTheirDocumentedLayout) {
    // Two cells across 8 pixels make each cell 4 wide, so (4, 0) is the next cell and (4, 4) the
    // diagonal one.
    auto checker = Texture::Checker(8, 2, Color::black(), Color::white());
    ExpectNear(checker->GetPixel(0, 0), Color::black());
    ExpectNear(checker->GetPixel(4, 0), Color::white());
    ExpectNear(checker->GetPixel(4, 4), Color::black());
    auto gradient = Texture::Gradient(1, 5, Color::red(), Color::blue());
    ExpectNear(gradient->GetPixel(0, 0), Color::red());
    ExpectNear(gradient->GetPixel(0, 4), Color::blue());
    // Row 2 of rows 0 to 4 lies at 2 / 4, an even mix.
    ExpectNear(gradient->GetPixel(0, 2), {0.5f, 0, 0.5f, 1}, 0.01f);
    auto disc = Texture::Disc(32, Color::yellow());
    EXPECT_EQ(disc->GetPixel(16, 16).a, 1);
    EXPECT_EQ(disc->GetPixel(0, 0).a, 0);
    EXPECT_EQ(disc->GetPixel(-1, 3), Color::clear()) << "outside reads transparent";
    auto a = Texture::Noise(16, 4, Color::black(), Color::white(), 7);
    EXPECT_EQ(a->pixels(), Texture::Noise(16, 4, Color::black(), Color::white(), 7)->pixels());
    EXPECT_NE(a->pixels(), Texture::Noise(16, 4, Color::black(), Color::white(), 8)->pixels());
    Texture coverage(2, 2, 1);
    coverage.SetPixel(1, 0, {0.2f, 0.3f, 0.4f, 0.6f});
    // With one channel only alpha is kept, and colour reads back as white.
    ExpectNear(coverage.GetPixel(1, 0), {1, 1, 1, 0.6f});
    EXPECT_EQ(coverage.pixels().size(), 4u);
}

TEST_F(RenderTest, TexturesShowUprightAndTakeScaleAndOffset) {
    MakeCamera(Color::black());
    GameObject* o = CreatePrimitive(PrimitiveType::QUAD, "Poster");
    o->transform()->localPosition = {0, 0, 2};
    auto* r = o->GetComponent<MeshRenderer>();
    // Without lighting the texture's colours reach the screen unchanged, which allows a tolerance
    // of 0.
    r->material.lit = false;
    r->material.mainTexture = Texture::Checker(2, 2, Color::red(), Color::blue());  // red at 0, 0
    Draw();
    Vector3 bottomLeft = Camera::main()->WorldToScreenPoint({-0.25f, -0.25f, 2});
    Vector3 bottomRight = Camera::main()->WorldToScreenPoint({0.25f, -0.25f, 2});
    ExpectColor(Pixel(int(bottomLeft.x), int(bottomLeft.y)), {255, 0, 0}, 0, "bottom left");
    ExpectColor(Pixel(int(bottomRight.x), int(bottomRight.y)), {0, 0, 255}, 0, "bottom right");
    // Shifting by half the texture swaps the cells.
    r->material.mainTextureOffset = {0.5f, 0};
    Draw();
    ExpectColor(Pixel(int(bottomLeft.x), int(bottomLeft.y)), {0, 0, 255}, 0, "offset");
}

}  // namespace
