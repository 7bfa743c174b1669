#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

class AudioSource;
class GameObject;
class RectTransform;
class Text;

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

/// Tap the beat for eight bars on a song's Tap button, to the song itself, to set its tempo
/// and bar lines (the first tap on a bar's first beat): the first press starts the song, the
/// next 32 are the beats. A round without a tap for four seconds ends with nothing changed.
class PlayerSongTapper : public Component {
  public:
    std::string id;
    Ref<AudioSource> preview;
    /// The row's tempo line: the round's progress and its outcome.
    Ref<Text> readout;
    Ref<RectTransform> button;

    void Press();
    void Update() override;

  private:
    void End(const std::string& text);

    bool running_ = false;
    int startFrame_ = 0;
    double padSeconds_ = 0;
    double lastPress_ = 0;
    std::vector<double> taps_;
};

/// The player's songs on Home's Songs panel: each of their rows shows how well the grid fits
/// and gets buttons to halve or double the tempo and to remove the song; the panel's note says
/// why the last file was refused.
void AddPlayerSongControls(GameObject* songsPanel);

}  // namespace content
