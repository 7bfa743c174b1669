#pragma once

class GameObject;

namespace content {

/// The Settings panel's "Sync" card: a calibration round of eight clicks to tap along to, the
/// offset it found, and a way back to none. Its object is named "Sync Card".
void BuildSyncCard(GameObject* settingsPanel);

}  // namespace content
