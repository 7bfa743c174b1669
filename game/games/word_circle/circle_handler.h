#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

class Text;

/// The settings of a letter ring without its behaviour; nothing reads them.
class CircleHandler : public Component {
  public:
    static inline const std::string emptyLetter = " ";

    float rectSize = 0.1f;
    float radius = 0.4f;
    Ref<Text> word;
    Ref<Text> lastWord;
    std::string scoredWord;
    float glowSize = 32;
    Color glowClr = Color::white();

    Color GetStartColor() const { return startClr; }
    float GetStartSize() const { return startSize; }

  private:
    Color startClr;
    float startSize = 0;
};
