#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class TextMesh;

/// Shows a text on a front and a back 3D text mesh, optionally breaking it into lines at its
/// colons.
class LyricDisplay : public Component {
  public:
    /// The largest font size that keeps the fixed character size.
    static constexpr int baseSize = 256;
    /// Character size per unit of `multiplier`.
    static constexpr float baseChar = 0.02f;

    Ref<TextMesh> front;
    Ref<TextMesh> back;
    int textSize = 0;
    float multiplier = 1;
    /// Colons become line breaks.
    bool multiLine = false;
    /// Lines longer than this many characters break at their spaces, for a line shown large on
    /// a small surface; a word longer than the width keeps a line of its own. 0: no breaks.
    int wrapWidth = 0;

    /// Shows `txt` on both meshes; with `multiLine`, each colon-separated piece on its own line
    /// and no trailing white space.
    void WriteText(const std::string& txt);
    /// Each string followed by a line break, then `WriteText`.
    void WriteList(const std::vector<std::string>& txt);

    /// The text as `WriteText` would show it: split at colons with `multiLine`, then wrapped
    /// at `wrapWidth`.
    std::string Format(const std::string& txt) const;
    /// The character size for the authored sizes: `textSize` / 12800 above 256, else
    /// `multiplier` x 0.02.
    float CharacterSize() const;

    void Start() override;
};
