#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "game/music/player_songs.h"

namespace content {

/// Queues a song file to be added to the player's songs: the same path for a file dropped on
/// the window, one put in `songs/` before the start and one picked on the page.
void QueueSongAdd(const std::string& path);

/// Adds the queued song files and those dropped on the window (`Input::droppedFiles`), one at a
/// time and a few milliseconds a frame (no thread: the page has none), while a menu is shown
/// (the title screen or Home, not a game); a progress bar over it says how far it is
/// (`ShowSongAddProgress`). Each file is one log line, added or refused (the Songs panel shows
/// a refusal); once the queue is empty, Home, if shown, is built again to list the new songs. A
/// lyric file (`.lrc`) is copied beside the songs at once, for the song of its name.
class SongDropReceiver : public Component {
  public:
    /// The work an add may take a frame: the rest of the frame's 16.7 ms is the game's.
    static constexpr double kSecondsAFrame = 0.004;
    /// On the Songs panel, where the player waits for the song to be listed and the frame
    /// draws little else, the add takes more of it.
    static constexpr double kSecondsAFrameOnSongs = 0.010;

    void Update() override;

  private:
    void Take(const std::string& path);
    void Done(const std::string& path, const PlayerSongs::AddResult& r);

    std::deque<std::string> queue_;
    std::optional<PlayerSongs::Adding> adding_;
    // The add in hand: when it began, its frames and the time its steps took.
    double addStart_ = 0, addWork_ = 0;
    int addFrames_ = 0;
    bool added_ = false;
};

}  // namespace content
