#include "content/library.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "content/look.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "game/core/shop.h"
#include "game/games/words/text_asset.h"
#include "game/games/words/text_manager.h"
#include "game/lyrics/lyric_manager.h"
#include "game/music/song_info.h"
#include "game/services/game_event.h"
#include "game/services/sound_set.h"
#include "game/ui/menu_theme.h"

namespace library {
namespace {

// The assets themselves; everything else holds handles to them.
struct Store {
    std::vector<std::unique_ptr<SongInfo>> songs;
    std::vector<std::unique_ptr<LyricManager>> sheets;
    std::vector<std::string> songIds;
    std::vector<bool> songLoaded;
    std::vector<Ref<SongInfo>> songRefs;
    std::vector<std::unique_ptr<TextManager>> wordLists;
    std::vector<Ref<TextManager>> wordListRefs;
    std::unique_ptr<SoundSet> sounds;
    std::unique_ptr<Theme> theme;
    std::unique_ptr<Shop> shop;
    std::unique_ptr<GameEvent> nextBar;
    std::vector<GameOverPromo::Project> promotions;
};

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
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, tempo, bars, title;
        if (!std::getline(fields, id, '\t') || !std::getline(fields, tempo, '\t') ||
            !std::getline(fields, bars, '\t') || !std::getline(fields, title))
            continue;
        auto sheet = std::make_unique<LyricManager>();
        sheet->fileAsset = TextAsset::Load("lyrics/" + id + ".txt");
        auto song = std::make_unique<SongInfo>();
        song->songName = title;
        const float bpm = std::strtof(tempo.c_str(), nullptr);
        song->tempo = bpm >= 1 && bpm <= 1000 ? bpm : 120.0f;  // also "inf" and "nan"
        song->lyrics = sheet.get();
        s.songRefs.emplace_back(song.get());
        s.songs.push_back(std::move(song));
        s.sheets.push_back(std::move(sheet));
        s.songIds.push_back(id);
        s.songLoaded.push_back(false);
    }
}

// Songs are streamed from their files: a loaded song holds no samples, only the voice that
// plays it holds a second or so of them.
void LoadAudio(Store& s, size_t i, std::vector<std::string>& errors) {
    if (i >= s.songs.size() || s.songLoaded[i]) return;
    s.songLoaded[i] = true;
    const std::string path = Assets::Path("songs/" + s.songIds[i] + ".wav");
    ClipLoad load = AudioClip::Stream(path);
    if (!load.ok()) {
        errors.push_back(std::move(load.error));  // the song stays silent
        return;
    }
    s.songs[i]->clip = load.clip;
}

}  // namespace

const std::vector<Ref<SongInfo>>& Songs() {
    Store& s = TheStore();
    if (s.songs.empty()) ReadSongList(s);
    return s.songRefs;
}

std::vector<std::string> LoadSongAudio(int songNumber) {
    Store& s = TheStore();
    const int count = static_cast<int>(Songs().size());
    std::vector<std::string> errors;
    if (songNumber >= 0 && songNumber < count) {
        LoadAudio(s, size_t(songNumber), errors);
        return errors;
    }
    for (size_t i = 0; i < s.songs.size(); ++i)
        LoadAudio(s, i, errors);
    return errors;
}

const std::vector<Ref<TextManager>>& WordLists() {
    Store& s = TheStore();
    if (s.wordLists.empty()) {
        for (int length = 2; length <= 8; ++length) {
            auto list = std::make_unique<TextManager>();
            list->fileAsset = TextAsset::Load("words/" + std::to_string(length) + ".txt");
            s.wordListRefs.emplace_back(list.get());
            s.wordLists.push_back(std::move(list));
        }
    }
    return s.wordListRefs;
}

Ref<SoundSet> Sounds() {
    Store& s = TheStore();
    if (!s.sounds) {
        s.sounds = std::make_unique<SoundSet>();
        for (const char* name : {"Accept", "Action", "Side", "opaling", "Click"}) {
            ClipLoad load = AudioClip::Load(Assets::Path(std::string("sounds/") + name + ".wav"));
            s.sounds->audioNames.emplace_back(name);
            s.sounds->audioClips.push_back(load.clip);
        }
    }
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
        s.shop->items = {{"noads", "Remove adverts", 0, nullptr, nullptr},
                         {"coins100", "100 coins", 100, nullptr, nullptr},
                         {"coins500", "500 coins", 500, nullptr, nullptr}};
    }
    return s.shop.get();
}

const std::vector<GameOverPromo::Project>& Promotions() {
    Store& s = TheStore();
    if (s.promotions.empty())
        s.promotions = {
            {"Velmora: Side One", look::Cover(look::kPrimary, look::kBackgroundTop, 7)},
            {"Lantern Road", look::Cover(look::kAccent, look::kPrimary, 21)},
            {"Comet Parade Live", look::Cover(look::kSecondary, look::kBackground, 40)}};
    return s.promotions;
}

Ref<GameEvent> NextBar() {
    Store& s = TheStore();
    if (!s.nextBar) s.nextBar = std::make_unique<GameEvent>();
    return s.nextBar.get();
}

}  // namespace library
