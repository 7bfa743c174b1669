#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/ui/game_over_texts.h"

class GameEvent;
class Shop;
class SongInfo;
class SoundSet;
class TextManager;
class Theme;

/// The game's data assets: made once, on first use, and kept for the whole run, as assets are
/// (a word list built in one scene is the same list in the next).
namespace library {

/// The songs in menu order (song number i is entry i), with their tempos and lyric sheets.
/// Their audio is loaded by `LoadSongAudio`.
const std::vector<Ref<SongInfo>>& Songs();
/// Reads the player's songs again (after one was added or removed): songs still there keep
/// their entries and numbers, so a scene that holds them goes on; a removed song's entry goes
/// (handles to it read null, and the songs after it move up one); new songs come at the end.
void ReloadPlayerSongs();
/// The built-in songs come first in `Songs()`; the player's follow.
size_t BuiltInSongCount();
/// Song `songNumber`'s id: a built-in song's name, or a player's song's `PlayerSongs` id.
const std::string& SongId(size_t songNumber);
/// Loads the audio of the song a game scene will play: song `songNumber`, or every song when
/// the number picks none (the scene then draws one at random). A loaded song is a streamed
/// clip, which holds no samples until it plays, so loading all of them costs only their file
/// headers. Each song is loaded once a run. Logs nothing: returns what went wrong (each song
/// that failed stays silent), so it may run off the main thread once `Songs()` has been read.
[[nodiscard]] std::vector<std::string> LoadSongAudio(int songNumber);
/// The slow data work a game scene still needs, for `SceneManager::SetLoadWork`: the word
/// lists read and split, the audio `LoadSongAudio(MusicRandomizer::loadedSong)` would load, the
/// sound effects and the promotions' covers. The work runs on the engine's loader threads; the
/// store changes only in the tasks' finish steps, on the main thread.
std::vector<LoadTask> GameSceneLoadWork();
/// The word lists: entry k holds the words of k + 2 letters.
const std::vector<Ref<TextManager>>& WordLists();
/// The word lists for a game over song `songNumber`: for a player's song with lyrics, the
/// words of its lyrics for each length they have enough of, the built-in lists for the others.
std::vector<Ref<TextManager>> WordListsFor(int songNumber);
/// The sound effects by name: "Accept", "Action", "Side", "opaling" and "Click".
Ref<SoundSet> Sounds();
/// The menus' colours.
Ref<Theme> MenuColors();
Ref<Shop> ShopItems();
/// What the game-over panel promotes.
const std::vector<GameOverPromo::Project>& Promotions();
/// Raised by the music clock at every new bar.
Ref<GameEvent> NextBar();

}  // namespace library
