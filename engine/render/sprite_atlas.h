#pragma once

// Engine-internal: the screen overlay's small pictures packed into one texture, so that UI
// panels, icons and plain colours draw in one call (with a font's atlas as a second layer of
// the same texture array, its text too). Plain CPU work; the renderer uploads.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/math/vector.h"

class Texture;

class SpriteAtlas {
  public:
    /// The atlas is this many pixels a side, with this many mipmap levels below the first.
    static constexpr int kSize = 1024;
    static constexpr int kMipLevels = 4;
    /// Every picture sits in a cell aligned to and padded by this many pixels of its own edge
    /// colour, so that filtering (down to the last level) never reads a neighbour.
    static constexpr int kGutter = 1 << kMipLevels;
    /// Pictures larger than this on a side keep a texture of their own.
    static constexpr int kMaxSide = 512;

    /// Where a picture is: its part of the atlas in texture coordinates.
    struct Slot {
        Vector2 uvMin, uvMax;
        /// Maps the picture's own coordinates (0 to 1) into the atlas.
        Vector2 Map(Vector2 uv) const {
            return {uvMin.x + uv.x * (uvMax.x - uvMin.x), uvMin.y + uv.y * (uvMax.y - uvMin.y)};
        }
    };
    /// A rectangle of one level to upload, RGBA rows from the bottom up.
    struct Upload {
        int level = 0, x = 0, y = 0, width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };

    SpriteAtlas();

    /// Pictures that filter and wrap the way the atlas does: small, bilinear, mipmapped.
    static bool Fits(const Texture& texture);
    /// The slot of a fitting picture, placed on first use; nullopt when the atlas is full.
    /// `frame` marks it in use for `DropUnusedIfFull`.
    std::optional<Slot> Place(const Texture& texture, uint64_t frame);
    /// Plain colour: the middle of a white cell.
    Vector2 whiteUv() const { return white_; }
    /// When the atlas is full and some pictures were not used in `frame`, empties it (the
    /// next `Place` calls pack afresh) and returns true.
    bool DropUnusedIfFull(uint64_t frame);
    /// The cells placed since the last call, every level of each.
    std::vector<Upload> TakeUploads() { return std::move(uploads_); }
    /// A picture of exactly the atlas's size that can be a second layer beside it (a font's
    /// glyph atlas), and every level of that layer.
    static bool FillsALayer(const Texture& texture);
    static std::vector<Upload> Layer(const Texture& texture);
    bool full() const { return full_; }

  private:
    struct Entry {
        Slot slot;
        uint64_t lastUsed = 0;
    };
    std::optional<Slot> Pack(int width, int height, const Texture* texture);
    static void AppendLevels(const Texture* texture, int x, int y, int cellW, int cellH, int gutter,
                             std::vector<Upload>& out);
    void Reset();

    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<Upload> uploads_;
    // Shelves: rows of cells from the bottom, each as high as its first cell.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool full_ = false;
    Vector2 white_;
};
