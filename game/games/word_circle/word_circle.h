#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class RealWordGenerator;
class TextGroup;
class TextMesh;

/// The 3D twin of the word circle: shows a new word on its ring of text meshes each time
/// Space goes down. It keeps no score.
class WordCircle : public Component {
  public:
    Ref<TextGroup> grouping;
    Ref<RealWordGenerator> generator;
    std::vector<Ref<TextMesh>> letters;

    void LoadNewWord();

    void Update() override;
};
