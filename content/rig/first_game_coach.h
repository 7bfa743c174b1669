#pragma once

#include <string>

#include "content/catalogue.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class GameObject;
class RectTransform;

namespace content {

struct GameScene;

/// A game's first game teaches its gesture: an overlay over the lower screen holds the how-to
/// line and a finger that acts the gesture out, until the first point is scored; from then on
/// the settings remember the game as taught and the overlay never shows for it again. It takes
/// no presses, so the game under it plays as ever.
class FirstGameCoach : public Component {
  public:
    /// The settings key that marks the game as taught.
    std::string key;
    Gesture gesture = Gesture::TAP;
    Ref<GameObject> overlay;
    Ref<RectTransform> finger;

    /// The settings key of the game one of whose scenes is `scene` (both modes share it).
    static std::string KeyFor(const std::string& scene);

    void Start() override;
    void Update() override;

  private:
    float shownFor_ = 0;
};

/// Adds the coach and its overlay under the game screen for the scene's catalogue game; a scene
/// of no game gets none.
void AddFirstGameCoach(GameScene& scene);

}  // namespace content
