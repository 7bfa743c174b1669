#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

class Image;
class Text;

/// A random flavour line each time the game-over panel opens.
class GameOverDescription : public Component {
  public:
    Ref<Text> txt;
    std::vector<std::string> descriptions;
    std::string defaultText = "the risk was still worth it";

    void OnEnable() override;
};

/// A random promotion card each time the game-over panel opens; with no entries the text and
/// cover stay as they are.
class GameOverPromo : public Component {
  public:
    struct Project {
        std::string projectName;
        std::shared_ptr<const Texture> projectCover;
    };

    Ref<Text> txt;
    Ref<Image> cover;
    std::vector<Project> projects;
    std::string suffix = "and more out now!";

    void OnEnable() override;
};
