#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"

/// An image in memory: rows from the bottom up, 1 (coverage) or 4 (RGBA) bytes per pixel.
/// A one-channel texture samples as white with that channel as alpha (font atlases).
/// Renderers share textures through `shared_ptr<const Texture>`.
class Texture {
  public:
    enum class Filter { POINT, BILINEAR };
    enum class Wrap { REPEAT, CLAMP };

    /// A texture of transparent black pixels; sizes below 1 become 1.
    Texture(int width, int height, int channels = 4);

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Raw bytes for bulk writes; call `Apply` afterwards.
    std::vector<uint8_t>& mutablePixels() { return pixels_; }

    Filter filterMode = Filter::BILINEAR;
    Wrap wrapMode = Wrap::REPEAT;
    bool mipmaps = true;

    /// Pixel (x, y) from the bottom left; outside the image reads transparent black.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    /// Tells the renderer to upload the pixels again.
    void Apply() { id_ = NextId(); }
    /// Identifies the contents; changes with `Apply`.
    uint64_t id() const { return id_; }

    /// A PNG (or JPEG, BMP, TGA) file as RGBA. Null, with one log line naming the file, when
    /// it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path);
    /// The same, from bytes in memory; `label` names the data in the log line.
    static std::shared_ptr<Texture> Decode(const std::string& bytes, const std::string& label);

    // Procedural textures.
    static std::shared_ptr<const Texture> White();
    /// `cells` x `cells` squares alternating between `a` (bottom-left) and `b`.
    static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
    /// From `bottom` at the bottom row to `top` at the top row.
    static std::shared_ptr<Texture> Gradient(int width, int height, Color bottom, Color top);
    /// A filled circle of `color` on transparent, with a soft edge `softness` pixels wide.
    static std::shared_ptr<Texture> Disc(int size, Color color = Color::white(),
                                         float softness = 1.5f);
    /// Smooth value noise between `a` and `b`, repeating across the edges; the same seed gives
    /// the same image.
    static std::shared_ptr<Texture> Noise(int size, int cells, Color a, Color b, uint32_t seed);

  private:
    static uint64_t NextId();
    int width_, height_, channels_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
};
