#pragma once

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

class BoostSpawner;
class MeshRenderer;

/// A tile on the player's path: driving over it scores a point and restores the car's full
/// speed; a moment after the car leaves it, it hands over to a new tile and goes back to its
/// pool. Tiles grow a little as the game speeds up.
class BoostTile : public Component {
  public:
    Ref<MeshRenderer> rend;
    /// The spawner that placed it; set on every spawn.
    Ref<BoostSpawner> spawner;
    /// Seconds at speed factor 1 between the car leaving the tile and its hand-over.
    float delay = 0.5f;
    Color activeClr = Color::white();
    Color inactiveClr = Color::black();
    /// The local scale when it was enabled.
    Vector3 baseSize = Vector3::one();
    /// Game time from which a game at 60 frames a second shows it: its frame's, or the 60th
    /// of its hand-over at another frame rate (which shows it up to a frame before).
    double shownFrom = 0;
    /// Raised after a take, for the scene's rewards and lyric requests.
    EventList<> onTaken;

    void SetSpawner(BoostSpawner* s);
    void ToggleColor(bool isOn);
    /// Whether it shows `activeClr`: it can be taken.
    bool IsOn() const { return isOn_; }
    /// Asks the spawner for the next tile, then switches its own object off.
    void Deactivate();
    void SpawnLyrics();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

  private:
    Sequence HandOver();

    bool isOn_ = false;
};
