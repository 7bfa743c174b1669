/*
 * Owns the game's data assets in one store and hands out handles and references to them. Each
 * asset is made on first request, or earlier by load tasks that do the slow reading on loader
 * threads and put the results in the store in a finish step on the main thread. Both routes check
 * what is already there, so they can come in either order without replacing an asset that a scene
 * holds. Songs are kept in parallel vectors, the built-in ones first, and the song number indexes
 * them all.
 */
#include "content/library.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/look.h"
#include "content/player_song_entries.h"
#include "content/scenes.h"
#include "content/song_list.h"
#include "content/word_fit.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "engine/platform/files.h"
#include "game/core/shop.h"
#include "game/lyrics/lyric_manager.h"
#include "game/music/music_randomizer.h"
#include "game/music/song_info.h"
#include "game/services/game_event.h"
#include "game/services/sound_set.h"
#include "game/ui/menu_theme.h"
#include "game/words/text_asset.h"
#include "game/words/text_manager.h"

namespace library {
namespace {

// Each name is both the file's name and the name the sound is listed under. The order ties
// SoundsTask to MakeSounds, which match clips to names by position.
constexpr const char* kSoundNames[] = {"Accept", "Action", "Side", "opaling", "Click"};

// For built-in songs only; a player's song brings its own path.
std::string SongPath(const std::string& id) {
    return Assets::Path("songs/" + id + ".wav");
}

// The assets themselves; everything else holds handles to them.
struct Store {
    // This vector, sheets, songIds, songPaths, songWords, songWordLists, songLoaded and songRefs
    // run in parallel: entry i of each belongs to song i, so adding or removing a song must touch
    // all eight. The pointers keep each object at its address while the vectors grow or shift.
    std::vector<std::unique_ptr<SongInfo>> songs;
    bool songListRead = false;  // once a run, even when it gave no song
    std::vector<std::unique_ptr<LyricManager>> sheets;
    std::vector<std::string> songIds;
    std::vector<std::string> songPaths;  // each song's playable file
    // A player's song's words by length, and the lists made of them when a game asks.
    std::vector<std::vector<std::vector<std::string>>> songWords;
    // Indexed by song, then by word length as in wordLists; an entry can be null where the song
    // has too few words of that length.
    std::vector<std::vector<std::unique_ptr<TextManager>>> songWordLists;
    // The index of the player's first song; it stays 0 when the song list can't be read.
    size_t builtInSongs = 0;
    // Means tried, not succeeded: a song whose file failed is marked too and isn't read again.
    std::vector<bool> songLoaded;
    std::vector<Ref<SongInfo>> songRefs;
    std::vector<std::unique_ptr<TextManager>> wordLists;
    std::vector<Ref<TextManager>> wordListRefs;
    std::unique_ptr<SoundSet> sounds;
    std::unique_ptr<Theme> theme;
    std::unique_ptr<Shop> shop;
    std::unique_ptr<GameEvent> nextBar;
    std::vector<GameOverPromo::Project> promotions;
    bool homePictures = false;
};

// Made on the first call, so code that runs early can't meet a store that isn't set up yet.
// Nothing locks its contents, which is why the load tasks change it only in their finish steps.
Store& TheStore() {
    static Store store;
    return store;
}

// The song list the build writes next to the songs: id, tempo, bars and title, tab-separated.
void ReadSongList(Store& s) {
    std::optional<std::string> text = Assets::ReadText("songs/songs.txt");
    if (!text) {
        Log::Error("Content: no song list; build the generated_assets target");
        return;
    }
    auto hasAudio = [](const std::string& id) { return Files::Exists(SongPath(id)); };
    for (SongListEntry& entry : ParseSongList(*text, Assets::Path("songs/songs.txt"), hasAudio)) {
        auto sheet = std::make_unique<LyricManager>();
        sheet->fileAsset = TextAsset::Load("lyrics/" + entry.id + ".txt");
        auto song = std::make_unique<SongInfo>();
        song->songName = std::move(entry.title);
        song->tempo = entry.tempo;
        // Stays valid after the sheet is moved into the store below, because only the owning
        // pointer moves, not the sheet.
        song->lyrics = sheet.get();
        s.songRefs.emplace_back(song.get());
        s.songs.push_back(std::move(song));
        s.sheets.push_back(std::move(sheet));
        // Must come before the next line, which moves the id away.
        s.songPaths.push_back(SongPath(entry.id));
        s.songIds.push_back(std::move(entry.id));
        // A built-in song has no words of its own, but the empty entries keep the vectors in step.
        s.songWords.emplace_back();
        s.songWordLists.emplace_back();
        s.songLoaded.push_back(false);
    }
    // Taken before the player's songs are appended, so it marks where they begin.
    s.builtInSongs = s.songs.size();
}

// The player's songs, after the built-in ones (whose song numbers so stay as they were).
void AddPlayerSongs(Store& s, std::vector<PlayerSong> entries) {
    for (PlayerSong& p : entries) {
        // The handle is taken first, since the next line empties the owning pointer.
        s.songRefs.emplace_back(p.info.get());
        s.songs.push_back(std::move(p.info));
        s.sheets.push_back(std::move(p.sheet));
        s.songIds.push_back(p.id);
        s.songPaths.push_back(p.audioPath);
        s.songWords.push_back(std::move(p.words));
        s.songWordLists.emplace_back();
        s.songLoaded.push_back(false);
    }
}

// Songs are streamed from their files: a loaded song holds no samples, only the voice that
// plays it holds a second or so of them. Reading one touches nothing shared, so a loader thread
// may run it.
ClipLoad ReadSongAudio(const std::string& path) {
    return AudioClip::Stream(path);
}

void InstallSongAudio(Store& s, size_t i, ClipLoad load, std::vector<std::string>& errors) {
    // Makes a second install harmless: a song loaded directly while its task was still running
    // keeps the clip it has. The index isn't checked here, so callers must pass a valid one.
    if (s.songLoaded[i]) return;
    s.songLoaded[i] = true;
    if (!load.ok()) {
        errors.push_back(std::move(load.error));  // the song stays silent
        return;
    }
    s.songs[i]->clip = load.clip;
}

void LoadAudio(Store& s, size_t i, std::vector<std::string>& errors) {
    // The range test has to come first, as it guards the lookup beside it.
    if (i >= s.songs.size() || s.songLoaded[i]) return;
    InstallSongAudio(s, i, ReadSongAudio(s.songPaths[i]), errors);
}

std::string WordListPath(int length) {
    return "words/" + std::to_string(length) + ".txt";
}

// Works in two ways. Given texts read by WordListTask, it only stores them and leaves the words to
// the task's finish step; given none, it reads and fits every list on the spot, on the calling
// thread.
void MakeWordLists(Store& s, std::vector<TextAsset> assets) {
    for (int length = kShortestWord; length <= kLongestWord; ++length) {
        auto list = std::make_unique<TextManager>();
        // Position 0 holds the shortest length, so each list's position is its word length less
        // kShortestWord.
        const size_t k = size_t(length - kShortestWord);
        list->fileAsset =
            k < assets.size() ? std::move(assets[k]) : TextAsset::Load(WordListPath(length));
        // A scene load's work has fitted its lists already; used without one, fit them here.
        if (assets.empty() && list->fileAsset.loaded)
            list->UseList(content::FitWords(TextManager::Split(list->fileAsset.text),
                                            list->fileAsset.name, list->fileAsset.damaged));
        s.wordListRefs.emplace_back(list.get());
        s.wordLists.push_back(std::move(list));
    }
}

// Takes clips already loaded, in the order of kSoundNames, or loads each file itself when the list
// is empty. A name and a clip are added together on each pass, so the two lists stay aligned even
// when a file fails to load.
SoundSet* MakeSounds(Store& s, const std::vector<ClipLoad>& clips) {
    s.sounds = std::make_unique<SoundSet>();
    size_t k = 0;
    for (const char* name : kSoundNames) {
        s.sounds->audioNames.emplace_back(name);
        s.sounds->audioClips.push_back(
            k < clips.size()
                ? clips[k].clip
                : AudioClip::Load(Assets::Path(std::string("sounds/") + name + ".wav")).clip);
        ++k;
    }
    return s.sounds.get();
}

// The covers are drawn pixel by pixel: pure work, so a loader thread may do it.
std::vector<GameOverPromo::Project> MakePromotions() {
    return {{"Velmora: Side One", look::Cover(look::kPrimary, look::kBackgroundTop, 7)},
            {"Lantern Road", look::Cover(look::kAccent, look::kPrimary, 21)},
            {"Comet Parade Live", look::Cover(look::kSecondary, look::kBackground, 40)}};
}

// Work for the loader threads: the results live in the task until its finish step.
LoadTask SongTask(size_t i) {
    // Shared by both steps, so the result lives as long as either needs it.
    auto result = std::make_shared<ClipLoad>();
    // Copied while the task is being made, so the loader thread never reads the store.
    std::string path = TheStore().songPaths[i];
    return {[result, path] { *result = ReadSongAudio(path); },
            [result, i] {
                std::vector<std::string> errors;
                // The index is used again only now, so the song list must keep its order between
                // making the task and finishing it.
                InstallSongAudio(TheStore(), i, std::move(*result), errors);
                for (const std::string& error : errors)
                    Log::Error("Content: {}; the song is silent", error);
            }};
}

LoadTask WordListTask() {
    struct Parsed {
        std::vector<TextAsset> assets;
        std::vector<std::vector<std::string>> words;
    };
    auto parsed = std::make_shared<Parsed>();
    // Texts and fitted words are added in step, so entry k of both is for the same length. All the
    // file reading and fitting happens here, away from the main thread.
    return {[parsed] {
                for (int length = kShortestWord; length <= kLongestWord; ++length) {
                    parsed->assets.push_back(TextAsset::Load(WordListPath(length)));
                    const TextAsset& asset = parsed->assets.back();
                    parsed->words.push_back(content::FitWords(TextManager::Split(asset.text),
                                                              asset.name, asset.damaged));
                }
            },
            [parsed] {
                Store& s = TheStore();
                // The lists may have been made by WordLists since the task was queued; then the
                // texts read here are dropped. Otherwise the new lists take the texts but have no
                // words until the loop below.
                if (s.wordLists.empty()) MakeWordLists(s, std::move(parsed->assets));
                for (size_t k = 0; k < s.wordLists.size() && k < parsed->words.size(); ++k) {
                    TextManager& list = *s.wordLists[k];
                    // A list that already has its words is left as it is, because a running scene
                    // may be using it, and one whose file didn't load gets none.
                    if (!list.constructed() && list.fileAsset.loaded)
                        list.UseList(std::move(parsed->words[k]));
                }
            }};
}

LoadTask SoundsTask() {
    auto clips = std::make_shared<std::vector<ClipLoad>>();
    return {[clips] {
                for (const char* name : kSoundNames)
                    clips->push_back(
                        AudioClip::Load(Assets::Path(std::string("sounds/") + name + ".wav")));
            },
            [clips] {
                Store& s = TheStore();
                // Sounds made in the meantime are kept, since handles to them may already be out.
                if (!s.sounds) MakeSounds(s, *clips);
            }};
}

LoadTask PromotionsTask() {
    auto made = std::make_shared<std::vector<GameOverPromo::Project>>();
    return {[made] { *made = MakePromotions(); },
            [made] {
                Store& s = TheStore();
                if (s.promotions.empty()) s.promotions = std::move(*made);
            }};
}

}  // namespace

// The reference is to the store's own vector, which ReloadPlayerSongs changes in place: keep
// handles to songs rather than positions or iterators across a reload.
const std::vector<Ref<SongInfo>>& Songs() {
    Store& s = TheStore();
    if (!s.songListRead) {
        ReadSongList(s);
        AddPlayerSongs(s, PlayerSongEntries());
    }
    s.songListRead = true;
    return s.songRefs;
}

void ReloadPlayerSongs() {
    Store& s = TheStore();
    if (s.songs.empty()) {
        Songs();
        return;
    }
    std::vector<PlayerSong> fresh = PlayerSongEntries();
    // Songs still there keep their entries (a scene may hold handles to them); songs removed
    // lose theirs; new songs are added at the end.
    for (size_t i = s.songs.size(); i-- > s.builtInSongs;) {
        // The walk runs backwards so that an erase shifts only entries already visited. With 5
        // built-in songs out of 8 it visits 7, 6 and 5, and never touches a built-in one.
        if (auto p = std::find_if(fresh.begin(), fresh.end(),
                                  [&](const PlayerSong& f) { return f.id == s.songIds[i]; });
            p != fresh.end()) {
            // Its analysis may have changed (a corrected tempo): the same objects, new values.
            s.songs[i]->tempo = p->info->tempo;
            s.songs[i]->songName = p->info->songName;
            // The new text goes in before ConstructList, so that the sheet is rebuilt from it. The
            // sheet object stays the same, and the song's pointer to it still holds.
            s.sheets[i]->fileAsset = p->sheet->fileAsset;
            s.sheets[i]->ConstructList();
            continue;
        }
        // All eight parallel vectors lose the same entry; leaving one out would give every later
        // song its neighbour's data. The song goes before its sheet, so no song in the store
        // points to a sheet that is gone.
        s.songs.erase(s.songs.begin() + long(i));
        s.sheets.erase(s.sheets.begin() + long(i));
        s.songIds.erase(s.songIds.begin() + long(i));
        s.songPaths.erase(s.songPaths.begin() + long(i));
        s.songWords.erase(s.songWords.begin() + long(i));
        s.songWordLists.erase(s.songWordLists.begin() + long(i));
        s.songLoaded.erase(s.songLoaded.begin() + long(i));
        s.songRefs.erase(s.songRefs.begin() + long(i));
    }
    std::erase_if(fresh, [&](const PlayerSong& p) {
        // Drops the entries updated above, leaving only the new songs to append. The search starts
        // after the built-in songs, whose ids don't count as matches.
        return std::find(s.songIds.begin() + long(s.builtInSongs), s.songIds.end(), p.id) !=
               s.songIds.end();
    });
    AddPlayerSongs(s, std::move(fresh));
}

// Starts from a copy of the built-in handles and swaps in the song's own lists where it can, so
// the result has an entry for every length and the shared lists stay unchanged.
std::vector<Ref<TextManager>> WordListsFor(int songNumber) {
    std::vector<Ref<TextManager>> lists = WordLists();
    Store& s = TheStore();
    Songs();
    // A negative number or one past the list, as for a random pick, gets the built-in lists.
    if (songNumber < 0 || size_t(songNumber) >= s.songWords.size()) return lists;
    const auto& words = s.songWords[size_t(songNumber)];
    auto& made = s.songWordLists[size_t(songNumber)];
    // Fewer words than this would come round too often to be a game.
    constexpr size_t kEnoughWords = 3;
    for (size_t k = 0; k < lists.size() && k < words.size(); ++k) {
        if (words[k].size() < kEnoughWords) continue;
        // Lengths skipped so far are left null: if the first length with enough words is at
        // position 2, the vector grows to 3 with two empty entries.
        if (made.size() <= k) made.resize(k + 1);
        // Each list is made once and then reused, so handles given to an earlier scene stay good
        // while the song is in the library.
        if (!made[k]) {
            made[k] = std::make_unique<TextManager>();
            std::string text;
            // Joins the words with single spaces and none in front: "sun" and "sky" become "sun
            // sky".
            for (const std::string& w : words[k])
                text += (text.empty() ? "" : " ") + w;
            made[k]->fileAsset =
                TextAsset::FromText("lyrics of song " + std::to_string(songNumber), text);
            made[k]->UseList(words[k]);
        }
        lists[k] = made[k].get();
    }
    return lists;
}

const std::string& SongId(size_t songNumber) {
    // Returning a reference needs a string that outlives the call, even for a number that names no
    // song.
    static const std::string none;
    Songs();
    const Store& s = TheStore();
    return songNumber < s.songIds.size() ? s.songIds[songNumber] : none;
}

size_t BuiltInSongCount() {
    // The count is only set by reading the list, so the list has to be read first.
    Songs();
    return TheStore().builtInSongs;
}

std::vector<std::string> LoadSongAudio(int songNumber) {
    Store& s = TheStore();
    const int count = static_cast<int>(Songs().size());
    std::vector<std::string> errors;
    if (songNumber >= 0 && songNumber < count) {
        LoadAudio(s, size_t(songNumber), errors);
        return errors;
    }
    // Reached for any number outside the list. Songs already tried are skipped, so repeated calls
    // add only what is left and report no error twice.
    for (size_t i = 0; i < s.songs.size(); ++i)
        LoadAudio(s, i, errors);
    return errors;
}

std::vector<LoadTask> GameSceneLoadWork() {
    Store& s = TheStore();
    std::vector<LoadTask> tasks;
    // The same songs `LoadSongAudio` picks; the list itself is small and read here.
    const int count = static_cast<int>(Songs().size());
    // A number outside the list makes the loop below queue every song not yet tried: with 5 songs,
    // a 5 queues all of them, while a 2 queues only song 2.
    const int song = MusicRandomizer::loadedSong;
    for (size_t i = 0; i < s.songs.size(); ++i)
        if (!s.songLoaded[i] && (song < 0 || song >= count || int(i) == song))
            tasks.push_back(SongTask(i));
    // Having the lists isn't enough; one still without its words also calls for the task, whose
    // finish step fills just the gaps.
    bool listsBuilt = !s.wordLists.empty();
    for (const auto& list : s.wordLists)
        if (!list->constructed()) listsBuilt = false;
    if (!listsBuilt) tasks.push_back(WordListTask());
    if (!s.sounds) tasks.push_back(SoundsTask());
    if (s.promotions.empty()) tasks.push_back(PromotionsTask());
    // Only alongside other work: it must not turn a load without work into a longer one.
    if (!tasks.empty() && !s.homePictures)
        tasks.push_back({content::PrepareHomePictures, [] { TheStore().homePictures = true; }});
    return tasks;
}

const std::vector<Ref<TextManager>>& WordLists() {
    Store& s = TheStore();
    // Reads and fits every file during this call. A scene whose load work has finished finds the
    // lists ready and skips that.
    if (s.wordLists.empty()) MakeWordLists(s, {});
    return s.wordListRefs;
}

Ref<SoundSet> Sounds() {
    Store& s = TheStore();
    if (!s.sounds) MakeSounds(s, {});
    return s.sounds.get();
}

Ref<Theme> MenuColors() {
    Store& s = TheStore();
    if (!s.theme) {
        s.theme = std::make_unique<Theme>();
        s.theme->primaryColor = look::kPrimary;
        s.theme->secondaryColor = look::kSecondary;
        s.theme->accentColor = look::kAccent;
        s.theme->bgColor = look::kBackground;
    }
    return s.theme.get();
}

Ref<Shop> ShopItems() {
    Store& s = TheStore();
    if (!s.shop) {
        s.shop = std::make_unique<Shop>();
        // The coin amounts match the packs that the shop panel offers.
        s.shop->items = {{"noads", "Remove adverts", 0, nullptr, nullptr},
                         {"coins100", "100 coins", 100, nullptr, nullptr},
                         {"coins500", "500 coins", 500, nullptr, nullptr}};
    }
    return s.shop.get();
}

const std::vector<GameOverPromo::Project>& Promotions() {
    Store& s = TheStore();
    if (s.promotions.empty()) s.promotions = MakePromotions();
    return s.promotions;
}

Ref<GameEvent> NextBar() {
    Store& s = TheStore();
    // Every caller gets the same event, so what the music clock raises reaches whoever listens
    // through this handle.
    if (!s.nextBar) s.nextBar = std::make_unique<GameEvent>();
    return s.nextBar.get();
}

}  // namespace library
