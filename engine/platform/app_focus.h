#pragma once

#include <functional>

/// Whether the player has the game in front of them: the window has the focus and is not
/// minimised, the page is visible. The platform reports the changes between frames (window
/// events, the page's visibility); a game pauses when the focus goes, as phone games do.
namespace AppFocus {

bool Focused();
/// Reports a change; a loss calls every listener at once, before this returns. Calls that
/// change nothing do nothing.
void Set(bool focused);
/// Calls `onLost` at every loss of the focus until `RemoveListener(id)`; returns that id.
int AddListener(std::function<void()> onLost);
void RemoveListener(int id);
/// Focused again, no listeners (tests).
void Reset();

}  // namespace AppFocus
