#include "content/scenes.h"

namespace content {

// The same game with the hard mode's shorter countdown and its own high score.
void BuildWordCircleHard() {
    BuildWordCircle(true);
}

}  // namespace content
