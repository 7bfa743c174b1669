/*
 * Builds the song list: a row for each entry of the library's list, then one for a random pick. A
 * row's index doubles as the song number its buttons pass to the menu, so rows must follow the
 * library's order. The rows are laid out from the list as it stands at build time; a later change
 * to the list shows only once the panel is built again.
 */
#include <fmt/format.h>

#include <string>
#include <vector>

#include "content/home_games.h"
#include "content/home_panels.h"
#include "content/library.h"
#include "content/look.h"
#include "content/player_songs_panel.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/music/song_info.h"

namespace content {
namespace {

/// Song row `i`: its number, name and tempo, or for the random pick (`song` null) a question
/// mark; Play and Hard start the game picked last with that song.
void SongRow(GameObject* panel, int i, const SongInfo* song, MenuController* menu) {
    // Settled before the player test below, because the random row's index lies past every song
    // and would otherwise count as a player's song.
    const bool random = song == nullptr;
    // A player's song's row makes room for its Edit button (`AddPlayerSongControls`).
    const bool player = !random && size_t(i) >= library::BuiltInSongCount();
    const float buttonWidth = player ? player_row::kButtonWidth : 116;
    const float playX = player ? player_row::kPlayX : -196,
                hardX = player ? player_row::kHardX : -70;
    // Rows step down by 0.118 of the panel's height: row 0 sits at 0.68, row 3 at 0.326.
    const float y = 0.68f - 0.118f * float(i);
    GameObject* row = look::Box(panel, random ? "Random Row" : fmt::format("Song {}", i + 1),
                                {0.5f, y}, {670, 128});
    look::Card(row, {670, 128}, 30, look::kCard);
    GameObject* badge = look::Box(row, "Number", {0, 0.5f}, {76, 76}, {60, 0});
    look::Fill(badge, random ? look::kAccent : look::kCardLight)->sprite = look::Disc();
    look::Label(look::Node(badge, "Label", {0, 0}, {1, 1}), random ? "?" : std::to_string(i + 1),
                38, random ? look::kInkDark : look::kInk);
    // The name takes the upper half of the row and the detail the lower. Both stop 270 from the
    // right edge, just left of the standard Play button, whose left side is at 254. With wrapping
    // off, a long name stays on one line.
    GameObject* name = look::Node(row, "Name", {0, 0.5f}, {1, 1}, {112, -6}, {-270, -14});
    look::Label(name, random ? "Random song" : song->songName, 30, look::kInk,
                TextAnchor::MIDDLE_LEFT)
        ->wrap = false;
    GameObject* detail = look::Node(row, "Detail", {0, 0}, {1, 0.5f}, {112, 14}, {-270, 4});
    // The cast drops the fraction, so a tempo of 119.6 reads 119.
    look::Label(detail,
                random ? "a new one every time"
                       : fmt::format("{} beats a minute", static_cast<int>(song->tempo)),
                22, look::kInkSoft, TextAnchor::MIDDLE_LEFT)
        ->wrap = false;
    Button* rowPlay = look::MakeButton(row, "Play Button", "Play", {1, 0.5f}, {buttonWidth, 84},
                                       {playX, 0}, look::kPrimary, 28);
    Button* rowHard = look::MakeButton(row, "Hard Button", "Hard", {1, 0.5f}, {buttonWidth, 84},
                                       {hardX, 0}, look::kSecondary, 28, look::kInkDark);
    // The cast picks the overload that takes a song number. For the random row that number equals
    // the song count, which matches no song, and the game scene then draws one.
    rowPlay->onClick.AddListener(
        menu, static_cast<void (MenuController::*)(int)>(&MenuController::StartGame), i);
    rowHard->onClick.AddListener(
        menu, static_cast<void (MenuController::*)(int)>(&MenuController::StartHardMode), i);
}

}  // namespace

GameObject* BuildSongsPanel(GameObject* screen, MenuController* menu) {
    const std::vector<Ref<SongInfo>>& songs = library::Songs();
    GameObject* panel = Panel(screen, "Songs Panel", "Pick a song");
    GameObject* note = look::Box(panel, "Note", {0.5f, 0.795f}, {670, 44});
    auto* songsFor = note->AddComponent<SongListNote>();
    songsFor->txt = look::Label(note, "Any song, in normal or hard mode", 30, look::kInkSoft);
    songsFor->menu = menu;
    // One row per song, by number, then the random pick: a number past the list.
    const int rows = static_cast<int>(songs.size()) + 1;
    // With 5 songs there are 6 rows, and row 5 gets the null that marks the random pick. An empty
    // list still gives that one row.
    for (int i = 0; i < rows; ++i)
        SongRow(panel, i, i == rows - 1 ? nullptr : songs[size_t(i)].get(), menu);
    // Comes after the loop, since it works on the rows that SongRow has already narrowed for it.
    AddPlayerSongControls(panel);
    BackButton(panel, menu);
    return panel;
}

}  // namespace content
