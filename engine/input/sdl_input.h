#pragma once

// Engine-internal: the window's event pump hands SDL events to the input module here. Game
// code reads `Input` instead.

union SDL_Event;

/// Converts one SDL event (mouse, finger, key) into the running input module's events for
/// the next frame: positions become drawable pixels with the origin at the bottom left;
/// mouse events that SDL synthesises from touches (and the reverse) are dropped, so a finger
/// counts once. Returns whether the event was an input event that was used.
bool FeedSdlInputEvent(const SDL_Event& event);
