#pragma once

#include <string>

#include "engine/core/component.h"

class GameObject;

namespace content {

/// Takes a player's song out of the game (its files and analysis) and builds the scene again,
/// so that the song list no longer has it.
class PlayerSongRemover : public Component {
  public:
    std::string id;
    void Remove();
};

/// The player's songs on Home's Songs panel: each of their rows gets a Remove button, and the
/// panel's note says how to add a song, or why the last file was refused.
void AddPlayerSongControls(GameObject* songsPanel);

}  // namespace content
