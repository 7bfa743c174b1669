#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace content {

/// Adds the song files dropped on the window (`Input::droppedFiles`) to the player's songs, in
/// the frame after the drop (the drop's frame shows "Adding NAME" on the Songs panel, as the
/// analysis holds the frame that does it). Each file is one log line, added or refused (the Songs
/// panel shows a refusal); Home is built again to list a new song, a game goes on with the song it
/// plays. A lyric file (`.lrc`) is copied beside the songs, for the song of its name.
class SongDropReceiver : public Component {
  public:
    void Update() override;

  private:
    std::vector<std::string> pending_;
};

}  // namespace content
