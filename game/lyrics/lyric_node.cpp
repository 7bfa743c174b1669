/*
 * Steps through a lyric sheet in a coroutine that publishes one lower-cased line per wait. A short
 * window of lines is read ahead, so the index runs ahead of the line shown.
 */
#include "game/lyrics/lyric_node.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/lyrics/lyric_manager.h"

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

void LyricNode::Awake() {
    if (lyrics) lyrics->ConstructList();
    // At tempo 120 each line stays for 2 seconds, four beats.
    lyricSpeed = 240.0f / songTempo;
    StartLyrics();
    // The walk has already taken its first step; the first line shows after the first wait.
    recentLyric.clear();
}

std::string LyricNode::GetNextLine() {
    if (!lyrics) {
        if (!reportedMissing_) Log::Error("LyricNode: no lyric sheet set on \"{}\"", name());
        reportedMissing_ = true;
        return LyricManager::fallbackLine;
    }
    bool isValid = false;
    std::string line = lyrics->GetLyricAt(currentIndex, isValid);
    // Running off the end returns the fallback line once before a looping sheet starts again at 0;
    // without looping it repeats.
    if (isValid)
        ++currentIndex;
    else if (isLoop)
        currentIndex = 0;
    return line;
}

void LyricNode::StartLyrics() {
    // Two walks at once would both advance the same index.
    StopAllSequences();
    StartSequence(LineWalk(2));
}

Sequence LyricNode::LineWalk(int windowSize) {
    std::deque<std::string> window;
    // The front() calls below need at least one entry.
    windowSize = std::max(windowSize, 1);
    for (int i = 0; i < windowSize; ++i)
        window.push_back(GetNextLine());
    for (;;) {
        window.front() = Lower(window.front());
        recentLyric = window.front();
        co_await Seconds(lyricSpeed - Time::deltaTime);
        window.pop_front();
        window.push_back(GetNextLine());
    }
}
