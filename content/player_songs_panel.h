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

/// Halves or doubles a player's song's tempo and builds the scene again to show it.
class PlayerSongTempo : public Component {
  public:
    std::string id;
    void Double();
    void Halve();
};

/// The player's songs on Home's Songs panel: each of their rows shows how well the grid fits
/// and gets buttons to halve or double the tempo and to remove the song; the panel's note says
/// why the last file was refused.
void AddPlayerSongControls(GameObject* songsPanel);

}  // namespace content
