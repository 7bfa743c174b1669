#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class TextMesh;

/// The 3D twin of `UITextGroup`: activates one text mesh per letter and places them on a
/// circle in the world's x-y plane. It keeps no index and no taken word.
class TextGroup : public Component {
  public:
    int letterCount = 2;
    /// The text meshes on the object and its active descendants, found at creation.
    std::vector<Ref<TextMesh>> allTexts;
    std::vector<Ref<TextMesh>> texts;
    /// World units (fixed).
    float radius = 1.5f;
    Vector3 referencePoint;

    void Init();
    void LoadActiveList(int count);
    void ClearActiveList();
    /// Letter i into slot i, case unchanged, then placed.
    const std::vector<Ref<TextMesh>>& LoadWord(const std::string& word);
    /// Slot i at a quarter step past angle (360 / n) i, counter-clockwise from the x axis.
    void FormatTexts();
    const std::vector<Ref<TextMesh>>& GetTextList() const { return texts; }

    void Awake() override { Init(); }
};
