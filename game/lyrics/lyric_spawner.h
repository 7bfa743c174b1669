#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class LyricDisplay;
class LyricManager;
class ObjectPooler;

/// Puts the song's lyrics into a game scene in time with the music clock: the current line is
/// the sheet's line at the clock's bar count. Every unpaused frame it shows that line on the
/// ground display; on request it spawns a pooled "lyric" object showing it.
class LyricSpawner : public Component {
  public:
    static inline const std::string lyricTag = "lyric";

    Ref<ObjectPooler> pooler;
    /// Set by song selection when the scene is created.
    Ref<LyricManager> lyrics;
    Ref<LyricDisplay> groundLyrics;

    /// The sheet's line for `MusicTiming.Main`'s bar count (the fallback line past the end,
    /// or without a sheet or a clock).
    std::string GetRecentLyric();
    void SpawnLyrics();
    void SpawnLyrics(Vector3 pos);
    /// A "lyric" object from the pool at `pos`, showing the current line. Null when the pool
    /// gave none.
    GameObject* SpawnLyricAt(Vector3 pos);
    GameObject* SpawnLyricAt(Vector3 pos, Quaternion rot);
    /// The same, then turned to look at the world point `lookTarget`.
    GameObject* SpawnLyricAt(Vector3 pos, Vector3 lookTarget);

    void Start() override;
    void Update() override;

  private:
    bool reportedMissing_ = false;
};
