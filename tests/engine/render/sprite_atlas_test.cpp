/*
 * Places small textures in a shared atlas and checks the pixel blocks that TakeUploads() hands
 * back, as well as when the atlas refuses or drops pictures. Place() takes a texture and a frame
 * number and gives back its UV rectangle, or nothing when there is no room. The frame number
 * records use: DropUnusedIfFull() empties a full atlas only if some picture went unused in the
 * given frame. Pixels are checked on the CPU, so no renderer is needed.
 */
#include "engine/render/sprite_atlas.h"

#include <gtest/gtest.h>

#include "engine/render/texture.h"

namespace {

// The RGBA bytes of atlas pixel (x, y) of `level`, from the uploads that cover it.
const uint8_t* AtlasPixel(const std::vector<SpriteAtlas::Upload>& ups, int level, int x, int y) {
    // Coordinates are made relative to the upload's corner: in a block at (16, 32) that is 8 wide,
    // pixel (18, 33) starts at byte (1 * 8 + 2) * 4 = 40. The pointer leads into the upload itself
    // and lasts no longer than the list.
    for (const SpriteAtlas::Upload& u : ups)
        if (u.level == level && x >= u.x && x < u.x + u.width && y >= u.y && y < u.y + u.height)
            return &u.pixels[(size_t(y - u.y) * size_t(u.width) + size_t(x - u.x)) * 4];
    return nullptr;
}

// Gives a pixel of level 0; for a smaller level the callers shift the result right by the level.
int ToPixel(float uv) {
    return int(uv * float(SpriteAtlas::kSize));
}

TEST(SpriteAtlasTest, PicturesKeepTheirPixelsAndTheirEdgesInOwnCells) {
    SpriteAtlas atlas;
    auto a = std::make_shared<Texture>(3, 2, 4);
    a->SetPixel(0, 0, Color::red());
    a->SetPixel(2, 1, Color::blue());
    a->Apply();
    auto coverage = std::make_shared<Texture>(2, 2, 1);
    // One byte per pixel, bottom row first, so 64 belongs to pixel (1, 0), which is read back
    // below.
    coverage->mutablePixels() = {0, 64, 128, 255};
    coverage->Apply();
    auto sa = atlas.Place(*a, 1), sc = atlas.Place(*coverage, 1);
    ASSERT_TRUE(sa && sc);
    EXPECT_EQ(atlas.Place(*a, 2)->uvMin, sa->uvMin) << "placed once";
    const std::vector<SpriteAtlas::Upload> ups = atlas.TakeUploads();

    // The UV rectangle covers the picture alone, 3 by 2 pixels, without the gutter around it.
    const int ax = ToPixel(sa->uvMin.x), ay = ToPixel(sa->uvMin.y);
    EXPECT_EQ(ToPixel(sa->uvMax.x) - ax, 3);
    EXPECT_EQ(ToPixel(sa->uvMax.y) - ay, 2);
    // The first three cases read inside the picture. The last two read outside it, where the
    // nearest edge pixel must be repeated so that filtering at the border picks up no neighbour's
    // colour.
    struct Case {
        int x, y;
        uint8_t r, b, a;
        const char* where;
    } cases[] = {
        {ax, ay, 255, 0, 255, "the red corner"},
        {ax + 2, ay + 1, 0, 255, 255, "the blue corner"},
        {ax + 1, ay, 0, 0, 0, "transparent"},
        {ax - SpriteAtlas::kGutter, ay - SpriteAtlas::kGutter, 255, 0, 255, "the gutter's corner"},
        {ax + 2 + SpriteAtlas::kGutter - 1, ay + 1 + 5, 0, 255, 255, "carried past the edge"},
    };
    for (const Case& c : cases) {
        const uint8_t* p = AtlasPixel(ups, 0, c.x, c.y);
        ASSERT_NE(p, nullptr) << c.where;
        // Green is not compared, as the picture uses red, blue and empty pixels only.
        EXPECT_EQ(p[0], c.r) << c.where;
        EXPECT_EQ(p[2], c.b) << c.where;
        EXPECT_EQ(p[3], c.a) << c.where;
    }
    // Coverage reads as white with that alpha, as a font atlas does.
    const uint8_t* p = AtlasPixel(ups, 0, ToPixel(sc->uvMin.x) + 1, ToPixel(sc->uvMin.y));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 255, 255, 64}));
    // Every level of every cell, on a grid that halves with the level, apart from the others.
    const int last = SpriteAtlas::kMipLevels;
    // The white spot must survive down to the smallest level, since shapes without a texture would
    // sample it at any size.
    const uint8_t* white = AtlasPixel(ups, last, ToPixel(atlas.whiteUv().x) >> last,
                                      ToPixel(atlas.whiteUv().y) >> last);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white[0], 255);
    EXPECT_EQ(white[3], 255);
    for (const SpriteAtlas::Upload& u : ups) {
        EXPECT_EQ(u.pixels.size(), size_t(u.width) * size_t(u.height) * 4);
        // The grid step halves with each level; with a gutter of 16 it would be 8 at level 1.
        // Remainders of non-negative numbers add up to 0 only if each is 0, so one check covers
        // position and size.
        const int step = SpriteAtlas::kGutter >> u.level;
        EXPECT_EQ(u.x % step + u.y % step + u.width % step + u.height % step, 0)
            << "a cell off the grid at level " << u.level;
        for (const SpriteAtlas::Upload& v : ups) {
            if (&u == &v || u.level != v.level) continue;
            // Two blocks are apart if one ends at or before the other's start on either axis.
            // Levels are compared separately because each has its own coordinates.
            EXPECT_TRUE(u.x + u.width <= v.x || v.x + v.width <= u.x || u.y + u.height <= v.y ||
                        v.y + v.height <= u.y)
                << "cells overlap at level " << u.level;
        }
    }
}

TEST(SpriteAtlasTest, OnlySmallSmoothPicturesFitAndAFullAtlasStartsAgain) {
    auto big = std::make_shared<Texture>(SpriteAtlas::kMaxSide + 1, 8, 4);
    auto point = std::make_shared<Texture>(8, 8, 4);
    point->filterMode = Texture::Filter::POINT;
    auto flat = std::make_shared<Texture>(8, 8, 4);
    flat->mipmaps = false;
    EXPECT_FALSE(SpriteAtlas::Fits(*big));
    EXPECT_FALSE(SpriteAtlas::Fits(*point));
    EXPECT_FALSE(SpriteAtlas::Fits(*flat));
    auto cut = std::make_shared<Texture>(8, 8, 4);
    // An 8 by 8 RGBA picture needs 256 bytes; with 10 left, copying it would read past the end.
    cut->mutablePixels().resize(10);
    EXPECT_FALSE(SpriteAtlas::Fits(*cut)) << "pixels missing";

    SpriteAtlas atlas;
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < 16; ++i)
        pictures.push_back(std::make_shared<Texture>(SpriteAtlas::kMaxSide / 2, 200, 4));
    size_t placed = 0;
    // Stops at the first refusal, leaving placed as both the number that fitted and the index of
    // the refused picture.
    while (placed < pictures.size() && atlas.Place(*pictures[placed], 1))
        ++placed;
    // Also guards the indexing below, which needs a refused picture to exist.
    ASSERT_LT(placed, pictures.size()) << "the atlas never fills";
    EXPECT_TRUE(atlas.full());
    // Everything placed is in use this frame: nothing to drop.
    EXPECT_FALSE(atlas.DropUnusedIfFull(1));
    // The next frame uses only the last picture: the atlas empties and takes the others.
    EXPECT_TRUE(atlas.Place(*pictures[placed - 1], 2));
    // Frame 2 has touched one picture so far, so the rest count as unused and the whole atlas is
    // cleared.
    EXPECT_TRUE(atlas.DropUnusedIfFull(2));
    EXPECT_FALSE(atlas.full());
    // The picture that was refused before now finds room.
    EXPECT_TRUE(atlas.Place(*pictures[placed], 2));
}

}  // namespace
