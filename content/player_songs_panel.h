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

/// A player's song's own sheet over the Songs panel, opened by its row's Edit button: finger-sized
/// buttons to tap the beat, halve or double the tempo and remove the song, which the row has no
/// room for. Built when opened and gone when closed (or when Home is built again, which opens
/// it again for a song just re-timed, so the player can go on correcting it).
class PlayerSongSheet : public Component {
  public:
    std::string id;
    void Open();
    void Close();
};

/// The Songs panel's way in for a new song. In the browser the panel's "Add a song" button
/// opens the browser's file picker (`Open`), and the panel's note follows the picked files:
/// which one the browser is reading, why one was refused, and a song the browser's storage did
/// not keep. Elsewhere the same place says how to add one (drop it on the window, or put it in
/// the songs folder).
class SongAdder : public Component {
  public:
    Ref<Text> note;
    void Open();
    void Update() override;

  private:
    std::string reading_;
};

/// A player's song's row on the Songs panel: Edit, Play and Hard, narrower than a built-in
/// song's two, from its right edge (centres), and where its title ends (from that edge).
namespace player_row {
inline constexpr float kButtonWidth = 96;
inline constexpr float kEditX = -276, kPlayX = -166, kHardX = -60;
inline constexpr float kTitleEnd = 336;
}  // namespace player_row

/// The player's songs on Home's Songs panel: each of their rows shows how well the grid fits
/// and gets an Edit button for its `PlayerSongSheet`; the panel's note says why the last file
/// was refused; the panel gets its `SongAdder`.
void AddPlayerSongControls(GameObject* songsPanel);

}  // namespace content
