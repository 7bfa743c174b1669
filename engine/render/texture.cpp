/*
 * Builds pixel images from encoded bytes or from formulas. `Load` reads a file and hands it to
 * `Decode`, which checks the header, the PNG chunks and the dimensions before stb_image unpacks
 * the picture. `Checker`, `Gradient`, `Disc` and `Noise` construct a texture, loop over its
 * clamped width and height and write through `SetPixel`. Construction draws a new id from a shared
 * counter, while pixel writes leave the id as it was.
 */
#include "engine/render/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/platform/files.h"

namespace {

// Bounds on what an image file may make us allocate.
constexpr size_t kMaxImageFileBytes = 64 << 20;
// At the limit, an RGBA picture takes 8192 x 8192 x 4 bytes, which is 256 MiB.
constexpr int kMaxImageSide = 8192;

// Rounds to the nearest byte instead of truncating: 0.5 becomes 127.5, then 128. Clamping first
// keeps the result within 0 to 255.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

// A small integer hash, so noise needs no shared generator.
float Lattice(uint32_t x, uint32_t y, uint32_t seed) {
    // Unsigned arithmetic wraps on overflow, so the products are well defined and the same inputs
    // give the same value.
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, and maps them to 0 through 1 with both ends
    // included.
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// A PNG whose chunk claims more bytes than the file holds. The decoder sizes its buffer by the
// claim before it reads, so a few damaged bytes could ask for gigabytes; they are refused here.
bool PngChunkOverruns(const std::string& bytes) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0) return false;
    size_t at = 8;
    // `at` never passes the end, because an overrunning chunk returns before `at` moves. The
    // unsigned subtraction therefore cannot wrap.
    while (bytes.size() - at >= 8) {
        auto b = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i]));
        };
        if (bytes.compare(at + 4, 4, "IEND") == 0) return false;
        // The length is big-endian and counts only the chunk's data. The 12 added below covers the
        // length, type and checksum fields, four bytes apiece, so a 13-byte chunk at 8 moves `at`
        // to 33. The 64-bit type keeps that sum from overflowing.
        uint64_t length = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
        if (length + 12 > bytes.size() - at) return true;
        at += static_cast<size_t>(length) + 12;
    }
    return false;  // a file cut short is the decoder's to refuse
}

}  // namespace

// `pixels_` is sized from the members, not the arguments, so it relies on `width_`, `height_` and
// `channels_` being declared before it. A channel count other than 1 becomes 4.
Texture::Texture(int width, int height, int channels)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      channels_(channels == 1 ? 1 : 4),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) *
                  static_cast<size_t>(channels_),
              0),
      id_(NextId()) {}

uint64_t Texture::NextId() {
    // Atomic, so textures made on different threads still get distinct ids.
    static std::atomic<uint64_t> next{1};
    return next++;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // Rows lie one after another without padding: in a 4-pixel-wide RGBA image, pixel (1, 2)
    // starts at byte (2 * 4 + 1) * 4 = 36.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
               static_cast<size_t>(channels_);
    if (channels_ == 1) return {1, 1, 1, pixels_[i] / 255.0f};
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
            pixels_[i + 3] / 255.0f};
}

// Writes outside the image are dropped. A one-channel texture keeps only the alpha of `c`. The id
// stays the same, so call `Apply` after changing a texture that has already been uploaded.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
               static_cast<size_t>(channels_);
    if (channels_ == 1) {
        pixels_[i] = ToByte(c.a);
        return;
    }
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    std::string why;
    auto bytes = Files::ReadAll(path, kMaxImageFileBytes, &why);
    if (!bytes) {
        Log::Error("Texture: cannot read \"{}\" ({})", path, why);
        return nullptr;
    }
    return Decode(*bytes, path);
}

std::shared_ptr<Texture> Texture::Decode(const std::string& bytes, const std::string& label) {
    int w = 0, h = 0, n = 0;
    // The header first: a small file can claim a picture of gigabytes.
    if (bytes.size() > kMaxImageFileBytes ||
        !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                               static_cast<int>(bytes.size()), &w, &h, &n)) {
        Log::Error("Texture: \"{}\" is not a readable image ({})", label,
                   bytes.size() > kMaxImageFileBytes ? "too big" : stbi_failure_reason());
        return nullptr;
    }
    // This must run before the full decode, since that is where the claimed chunk length would
    // size a buffer.
    if (PngChunkOverruns(bytes)) {
        Log::Error("Texture: \"{}\" is damaged (a chunk runs past the end of the file)", label);
        return nullptr;
    }
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) {
        Log::Error("Texture: \"{}\" is {} x {} pixels, more than {} a side", label, w, h,
                   kMaxImageSide);
        return nullptr;
    }
    // Files store rows top first; textures keep them bottom first, as GL does.
    stbi_set_flip_vertically_on_load(1);
    // The last argument asks for four channels whatever the file holds, so the copy below can
    // count on 4 bytes per pixel. `n` still receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &n, 4);
    // The flip setting is global to stb_image, so it is put back before either return below, or
    // later loads elsewhere would come out flipped.
    stbi_set_flip_vertically_on_load(0);
    if (!data) {
        Log::Error("Texture: \"{}\" is not a readable image ({})", label, stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, 4);
    std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, t->pixels_.begin());
    stbi_image_free(data);
    return t;
}

std::shared_ptr<const Texture> Texture::White() {
    // Built once, on the first call, and shared by later callers. The result is const because an
    // edit would show up everywhere it is used.
    static const std::shared_ptr<const Texture> white = [] {
        auto t = std::make_shared<Texture>(4, 4, 4);
        std::fill(t->pixels_.begin(), t->pixels_.end(), uint8_t{255});
        t->mipmaps = false;
        return t;
    }();
    return white;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
    auto t = std::make_shared<Texture>(size, size, 4);
    cells = std::max(cells, 1);
    for (int y = 0; y < t->height_; ++y)
        for (int x = 0; x < t->width_; ++x) {
            // Integer division picks the cell: with 8 pixels and 2 cells, x 0 to 3 gives 0 and 4
            // to 7 gives 1. An even sum of the two cell numbers takes `a`.
            int cx = x * cells / t->width_, cy = y * cells / t->height_;
            t->SetPixel(x, y, (cx + cy) % 2 == 0 ? a : b);
        }
    // Point sampling keeps the borders between squares sharp when the texture is enlarged.
    t->filterMode = Filter::POINT;
    return t;
}

std::shared_ptr<Texture> Texture::Gradient(int width, int height, Color bottom, Color top) {
    auto t = std::make_shared<Texture>(width, height, 4);
    for (int y = 0; y < t->height_; ++y) {
        // Dividing by height - 1 makes the top row reach exactly `top`: five rows get 0, 0.25,
        // 0.5, 0.75 and 1. A single row would divide by zero, so it takes `bottom`.
        float f = t->height_ > 1 ? static_cast<float>(y) / static_cast<float>(t->height_ - 1) : 0;
        Color c = Color::Lerp(bottom, top, f);
        for (int x = 0; x < t->width_; ++x)
            t->SetPixel(x, y, c);
    }
    // With repeat, bilinear filtering would blend the top row into the bottom one at the edges.
    t->wrapMode = Wrap::CLAMP;
    return t;
}

std::shared_ptr<Texture> Texture::Disc(int size, Color color, float softness) {
    auto t = std::make_shared<Texture>(size, size, 4);
    float r = static_cast<float>(t->width_) / 2;
    // Keeps the division below away from zero; a softness of 0 gives a practically hard edge.
    softness = std::max(softness, 1e-3f);
    for (int y = 0; y < t->height_; ++y)
        for (int x = 0; x < t->width_; ++x) {
            float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            // The fade lies inside the radius: at size 16 and softness 1.5, alpha is full up to
            // 6.5 pixels from the centre and reaches 0 at 8.
            float inside = Mathf::Clamp01((r - std::sqrt(dx * dx + dy * dy)) / softness);
            // Only alpha fades. The colour stays the same in the transparent pixels, so filtering
            // does not pull a dark fringe into the edge.
            t->SetPixel(x, y, {color.r, color.g, color.b, color.a * inside});
        }
    t->wrapMode = Wrap::CLAMP;
    return t;
}

std::shared_ptr<Texture> Texture::Noise(int size, int cells, Color a, Color b, uint32_t seed) {
    auto t = std::make_shared<Texture>(size, size, 4);
    cells = std::max(cells, 1);
    // Makes the noise tile: with 4 cells, the right neighbour of cell 3 is 4, which wraps to 0, so
    // the last cell blends towards the values the first one starts from.
    auto wrap = [cells](int v) { return static_cast<uint32_t>(((v % cells) + cells) % cells); };
    for (int y = 0; y < t->height_; ++y)
        for (int x = 0; x < t->width_; ++x) {
            float fx = static_cast<float>(x) * static_cast<float>(cells) / static_cast<float>(size);
            float fy = static_cast<float>(y) * static_cast<float>(cells) / static_cast<float>(size);
            int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
            // Smoothstep has zero slope at 0 and 1, so neighbouring cells meet without a visible
            // crease. For example, 0.25 becomes 0.15625.
            tx = tx * tx * (3 - 2 * tx);
            ty = ty * ty * (3 - 2 * ty);
            float v00 = Lattice(wrap(ix), wrap(iy), seed),
                  v10 = Lattice(wrap(ix + 1), wrap(iy), seed);
            float v01 = Lattice(wrap(ix), wrap(iy + 1), seed);
            float v11 = Lattice(wrap(ix + 1), wrap(iy + 1), seed);
            float v = Mathf::LerpUnclamped(Mathf::LerpUnclamped(v00, v10, tx),
                                           Mathf::LerpUnclamped(v01, v11, tx), ty);
            t->SetPixel(x, y, Color::Lerp(a, b, v));
        }
    return t;
}
