#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class LyricManager;

/// Walks through a lyric sheet at one line per bar of an authored tempo and keeps the current
/// line, in lower case.
class LyricNode : public Component {
  public:
    Ref<LyricManager> lyrics;
    float songTempo = 120;
    /// Seconds per line: one bar of four beats, set when created.
    float lyricSpeed = 2;
    /// The next line to take.
    int currentIndex = 0;
    bool isLoop = false;
    std::string recentLyric;

    /// The line at `currentIndex`; a valid index advances, an invalid one (the fallback line)
    /// starts over at 0 when looping.
    std::string GetNextLine();
    const std::string& GetRecentLyric() const { return recentLyric; }
    void SetLoop(bool val) { isLoop = val; }
    /// Restarts the walk with a window of two lines.
    void StartLyrics();

    void Awake() override;

  private:
    Sequence LineWalk(int windowSize);

    bool reportedMissing_ = false;
};
