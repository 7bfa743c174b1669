#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class AudioSource;
class LyricSpawner;
class MusicTiming;
class SongInfo;

/// Plays the game scene's song: the one the menu chose, or a random one when that choice is
/// out of range. It puts the clip on the source of its own object, hands the lyric sheet to the
/// lyric spawner and the tempo to the clock (and reloads it), then starts playback, all when it
/// is created. Every frame it applies the player's song mode.
class MusicRandomizer : public Component {
  public:
    /// The song number chosen in the menu; survives scene changes.
    static inline int loadedSong = 0;

    std::vector<Ref<SongInfo>> songs;
    Ref<AudioSource> src;
    Ref<LyricSpawner> lyricSpawner;
    Ref<MusicTiming> timing;

    /// Song `loadedSong`, or a random one when it is not an index of `songs`.
    void PlayLoadedSong();
    /// A uniformly drawn song (the same one may come twice in a row).
    void PlayRandomSong();
    /// Starts the source again with the clip it holds.
    void PlaySong();
    /// Muted exactly when song mode is off; volume 1 when on, 0 when off.
    void UpdateMusicValues();

    void Awake() override;
    void Start() override;
    void Update() override { UpdateMusicValues(); }

  private:
    void Play(int index);
};

/// For scenes with a fixed clip: plays the source of its own object and applies song mode.
class MusicHandler : public Component {
  public:
    Ref<AudioSource> src;

    void PlaySong();
    void PlayRandomSong() {}
    void UpdateMusicValues();

    void Start() override;
    void Update() override { UpdateMusicValues(); }
};
