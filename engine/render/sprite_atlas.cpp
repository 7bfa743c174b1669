/*
 * Packs small pictures into shelves of cells in one square atlas and queues the pixels of every
 * mipmap level for the renderer to upload. `Place` looks a picture up by its id and, when it is
 * new and fits, has `Pack` choose a cell and `AppendLevels` fill it. When no room is left the
 * atlas is marked full, and `DropUnusedIfFull` may then start it over, which makes every slot and
 * white coordinate handed out before stale.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace {

// For `v` of zero or more and a positive step: 33 by 16 gives 48, while 32 stays 32.
int RoundUp(int v, int step) {
    return (v + step - 1) / step * step;
}

// Halves an RGBA picture of even sides, each pixel the mean of four.
std::vector<uint8_t> Halve(const std::vector<uint8_t>& px, int width, int height) {
    const int w = width / 2, h = height / 2;
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int sx, int sy) {
                    return int(px[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)]);
                };
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                at(2 * x + 1, 2 * y + 1);
                // Adding 2 rounds to the nearest instead of down: a sum of 6 gives 2. Four values
                // of 255 give 1022 / 4 = 255, so the byte cannot overflow.
                out[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + 2) / 4);
            }
    return out;
}

}  // namespace

void SpriteAtlas::AppendLevels(const Texture* texture, int x, int y, int cellW, int cellH,
                               int gutter, std::vector<Upload>& out) {
    // The cell: the picture `gutter` pixels in from its corner, its edge pixels carried out to
    // the cell's sides (what clamping to the edge would read); no picture is white.
    Upload up{0, x, y, cellW, cellH, std::vector<uint8_t>(size_t(cellW) * size_t(cellH) * 4, 255)};
    if (texture) {
        const int width = texture->width(), height = texture->height();
        const std::vector<uint8_t>& src = texture->pixels();
        const int channels = texture->channels();
        for (int cy = 0; cy < cellH; ++cy) {
            // With a gutter of 16, cell rows 0 to 16 all read picture row 0, and rows past the top
            // edge repeat the last one.
            const int sy = std::clamp(cy - gutter, 0, height - 1);
            for (int cx = 0; cx < cellW; ++cx) {
                const int sx = std::clamp(cx - gutter, 0, width - 1);
                const size_t from = (size_t(sy) * size_t(width) + size_t(sx)) * size_t(channels);
                uint8_t* to = &up.pixels[(size_t(cy) * size_t(cellW) + size_t(cx)) * 4];
                if (channels == 1) {
                    to[3] = src[from];  // coverage: white with that alpha, as a font atlas
                } else {
                    std::copy_n(&src[from], 4, to);
                }
            }
        }
    }
    // Each pass moves the finished level into `out` and halves it from there, so `above` must be
    // used before the next `emplace_back` can move the storage. Corners and sides are multiples of
    // 16, so four halvings stay exact: a side of 48 goes 24, 12, 6, 3. The last level is pushed
    // after the loop.
    for (int level = 1; level <= kMipLevels; ++level) {
        const Upload& above = out.emplace_back(std::move(up));
        up = {level,           above.x / 2,      above.y / 2,
              above.width / 2, above.height / 2, Halve(above.pixels, above.width, above.height)};
    }
    out.push_back(std::move(up));
}

namespace {

// Bilinear and mipmapped as the atlas is, and its pixels all there (a caller may have resized
// them): the copy into a cell reads every one.
bool SamplesAsTheAtlas(const Texture& t) {
    return t.mipmaps && t.filterMode == Texture::Filter::BILINEAR &&
           (t.channels() == 4 || t.channels() == 1) &&
           t.pixels().size() == size_t(t.width()) * size_t(t.height()) * size_t(t.channels());
}

}  // namespace

bool SpriteAtlas::FillsALayer(const Texture& t) {
    return t.width() == kSize && t.height() == kSize && SamplesAsTheAtlas(t);
}

std::vector<SpriteAtlas::Upload> SpriteAtlas::Layer(const Texture& texture) {
    std::vector<Upload> out;
    // No gutter is needed, since the picture covers the whole layer and has no neighbours.
    AppendLevels(&texture, 0, 0, kSize, kSize, 0, out);
    return out;
}

SpriteAtlas::SpriteAtlas() {
    Reset();
}

bool SpriteAtlas::Fits(const Texture& t) {
    return t.width() <= kMaxSide && t.height() <= kMaxSide && SamplesAsTheAtlas(t);
}

// Queued uploads are kept, so cells not yet taken stay ahead of the new ones that may cover them.
// The white cell is packed first, into an empty atlas, which is why the result can be dereferenced
// unchecked.
void SpriteAtlas::Reset() {
    entries_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    full_ = false;
    // A 1 x 1 white picture: its cell is white throughout, every level.
    white_ = Pack(1, 1, nullptr)->Map({0.5f, 0.5f});
}

bool SpriteAtlas::DropUnusedIfFull(uint64_t frame) {
    if (!full_) return false;
    // When every picture was used in this frame, emptying would free nothing, so the atlas stays
    // full and its slots stay valid.
    const bool unused = std::any_of(entries_.begin(), entries_.end(),
                                    [frame](const auto& e) { return e.second.lastUsed != frame; });
    if (unused) Reset();
    return unused;
}

std::optional<SpriteAtlas::Slot> SpriteAtlas::Place(const Texture& texture, uint64_t frame) {
    if (auto it = entries_.find(texture.id()); it != entries_.end()) {
        it->second.lastUsed = frame;
        return it->second.slot;
    }
    if (!Fits(texture)) return std::nullopt;
    std::optional<Slot> slot = Pack(texture.width(), texture.height(), &texture);
    // A picture that found no room is not recorded, so the next `Place` tries it again.
    if (slot) entries_[texture.id()] = {*slot, frame};
    return slot;
}

std::optional<SpriteAtlas::Slot> SpriteAtlas::Pack(int width, int height, const Texture* texture) {
    // A width of 100 takes 100 + 32 = 132, rounded up to 144. Cells sized this way keep every
    // corner on a multiple of the gutter.
    const int cellW = RoundUp(width + 2 * kGutter, kGutter);
    const int cellH = RoundUp(height + 2 * kGutter, kGutter);
    if (shelfX_ + cellW > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
    }
    if (shelfY_ + cellH > kSize || cellW > kSize) {
        // The mark stays until `Reset`, yet a smaller picture may still be packed meanwhile, as
        // nothing here tests it first.
        full_ = true;
        return std::nullopt;
    }
    const int x = shelfX_, y = shelfY_;
    shelfX_ += cellW;
    // The open shelf grows to its tallest cell; nothing lies above it yet, since the next shelf
    // starts where this one ends.
    shelfHeight_ = std::max(shelfHeight_, cellH);

    AppendLevels(texture, x, y, cellW, cellH, kGutter, uploads_);
    const float s = float(kSize);
    // The slot leaves the gutter out: a picture 100 wide in the cell at x = 0 spans 16/1024 to
    // 116/1024.
    return Slot{{float(x + kGutter) / s, float(y + kGutter) / s},
                {float(x + kGutter + width) / s, float(y + kGutter + height) / s}};
}
