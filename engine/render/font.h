#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/vector.h"
#include "engine/render/texture.h"

/// A TrueType font rasterised once into a glyph atlas. Metrics are in ems (multiply by the
/// font size); y points up from the baseline. Covers Latin-1, Latin Extended-A and the common
/// punctuation; other characters show as '?'.
class Font {
  public:
    struct Glyph {
        /// The glyph's box relative to the pen position on the baseline.
        Vector2 min, max;
        Vector2 uvMin, uvMax;
        float advance = 0;
    };

    /// Null, with one log line naming the file, when the file is missing or not a font.
    static std::shared_ptr<const Font> Load(const std::string& path);
    static std::shared_ptr<const Font> FromBytes(std::string bytes, const std::string& label);
    /// The game's font (assets/fonts), loaded on first use; null (logged once) if missing.
    static std::shared_ptr<const Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph for a code point, the '?' glyph for one the atlas lacks, or null for control
    /// characters.
    const Glyph* Find(uint32_t codepoint) const;
    /// Extra advance between two characters, in ems (usually negative or 0).
    float Kerning(uint32_t left, uint32_t right) const;
    float ascent() const { return ascent_; }
    /// Below the baseline: negative.
    float descent() const { return descent_; }
    /// Baseline to baseline, in ems.
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    /// White glyph coverage in the alpha channel.
    const std::shared_ptr<const Texture>& atlas() const { return atlas_; }

  private:
    struct Impl;  // the glyph table and the font file's data
    Font();
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const Texture> atlas_;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
};
