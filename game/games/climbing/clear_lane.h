#pragma once

class Transform;

/// The x within ±`maxWidth` where the runner is furthest from the cubes rising toward it in
/// the next `lookAhead` units of height (the nearest cubes weigh most). The bot steers by it.
float ClearLane(const Transform& runner, float maxWidth, float lookAhead);
