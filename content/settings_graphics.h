#pragma once

class GameObject;

namespace content {

/// The Settings panel's "Graphics" card: Auto, Low, Medium and High, and the level in use. Its
/// object is named "Graphics Card".
void BuildGraphicsCard(GameObject* settingsPanel);

}  // namespace content
