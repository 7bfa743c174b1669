#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/catalogue.h"
#include "content/library.h"
#include "content/song_drop.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/menu_controller.h"
#include "game/lyrics/lyric_manager.h"
#include "game/music/music_timing.h"
#include "game/music/player_songs.h"
#include "game/music/song_info.h"
#include "game/music/tap_tempo.h"
#include "game/words/text_manager.h"
#include "game/words/word_generator.h"
#include "tests/content/content_fixture.h"
#include "tests/engine/audio/audio_test_util.h"
#include "tests/game/music/drum_track.h"

namespace {

class PlayerSongPlayTest : public ContentTest {
  protected:
    ~PlayerSongPlayTest() override {
        for (const PlayerSongs::Song& s : PlayerSongs::List())
            PlayerSongs::Remove(s.id);
        library::ReloadPlayerSongs();
    }

    // A drum song written outside the data folder, with its lyrics beside it.
    std::string WriteDrumSong() {
        AddDrumSong();
        const std::string path = (dir / "outside" / "drums.wav").string();
        for (const PlayerSongs::Song& s : PlayerSongs::List())
            PlayerSongs::Remove(s.id);
        library::ReloadPlayerSongs();
        return path;
    }
    Transform* SongRow(int number) {
        GameObject* panel = GameObject::Find("Songs Panel");
        return panel ? panel->transform()->Find("Song " + std::to_string(number)) : nullptr;
    }
    Rect ScreenRectOf(Transform* t) {
        return t->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    }
    // The song's sheet, opened by its row's Edit button.
    Transform* OpenSheet(int row) {
        Transform* edit = SongRow(row) ? SongRow(row)->Find("Edit Button") : nullptr;
        if (!edit) return nullptr;
        input->QueueTap(ScreenRectOf(edit).center());
        Frames(2);
        GameObject* sheet = GameObject::Find("Song Sheet");
        return sheet ? sheet->transform()->Find("Card") : nullptr;
    }

    // 20 s of a rock beat at 100 beats a minute from 0.9 s, with its lyrics beside it.
    std::string AddDrumSong() {
        DrumTrack d(44100, 20);
        for (int b = 0; 0.9 + b * 0.6 < 19; ++b) {
            const double t = 0.9 + b * 0.6;
            d.Hit(b % 2 ? Drum::SNARE : Drum::KICK, t, b % 4 == 0 ? 1.3f : 1.0f);
            d.Hit(Drum::HAT, t + 0.3, 0.5f);
        }
        const std::filesystem::path outside = dir / "outside";
        std::filesystem::create_directories(outside);
        std::vector<double> samples(d.samples().begin(), d.samples().end());
        EXPECT_TRUE(Files::WriteAtomic((outside / "drums.wav").string(),
                                       audio_test::WavBytes(samples, 1, 44100, 16)));
        // The first line sung on the first bar line, the second two bars later, and a damaged
        // line among them.
        EXPECT_TRUE(Files::WriteAtomic((outside / "drums.lrc").string(),
                                       "[ar:Us]\n[00:00.90]first line\nnot a line\n"
                                       "[00:05.70]second line\n"));
        const PlayerSongs::AddResult r = PlayerSongs::Add((outside / "drums.wav").string());
        EXPECT_TRUE(r.ok()) << r.error;
        library::ReloadPlayerSongs();
        return r.song.id;
    }
};

TEST_F(PlayerSongPlayTest, IsListedAfterTheBuiltInSongsWithItsTempoAndLyrics) {
    const size_t builtIn = library::BuiltInSongCount();
    AddDrumSong();
    const auto& songs = library::Songs();
    ASSERT_EQ(songs.size(), builtIn + 1);
    SongInfo* song = songs.back().get();
    EXPECT_EQ(song->songName, "drums");
    EXPECT_NEAR(song->tempo, 100, 0.5);
    // The copy starts 1.5 s before the first bar line: bar 1 of the copy is the song's first.
    LyricManager* sheet = song->lyrics.get();
    EXPECT_EQ(sheet->GetLyricAt(0), "");
    EXPECT_EQ(sheet->GetLyricAt(1), "first line");
    EXPECT_EQ(sheet->GetLyricAt(2), "first line");
    EXPECT_EQ(sheet->GetLyricAt(3), "second line");
    EXPECT_EQ(Log::WarningCount(), 1);  // the damaged line, one line for the file

    library::ReloadPlayerSongs();
    EXPECT_EQ(library::Songs().size(), builtIn + 1);
    EXPECT_EQ(Log::WarningCount(), 1) << "the list read again tells of the file once";
}

// Every game scene plays the player's song as it plays a built-in one: its tempo on the
// clock, its audio streamed, no errors.
TEST_F(PlayerSongPlayTest, PlaysInEveryGame) {
    AddDrumSong();
    const int number = int(library::Songs().size()) - 1;
    for (const content::GameEntry& game : content::Catalogue()) {
        for (const std::string& scene : {game.scene, game.hardScene}) {
            if (scene.empty()) continue;
            SCOPED_TRACE(scene);
            Log::Clear();
            MusicRandomizer::loadedSong = number;
            ASSERT_TRUE(Load(scene));
            Frames(120);
            EXPECT_NEAR(MusicTiming::loadedTempo, 100, 0.5);
            EXPECT_NEAR(MusicTiming::SecPerBar(), 2.4f, 0.02f);
            GameObject* music = GameObject::Find("Music");
            ASSERT_TRUE(music);
            auto* randomizer = music->GetComponent<MusicRandomizer>();
            ASSERT_TRUE(randomizer);
            EXPECT_TRUE(randomizer->src->clip.streamed());
            EXPECT_EQ(randomizer->src->clip.samples(), library::Songs().back()->clip.samples());
            EXPECT_TRUE(randomizer->src->isPlaying());
            EXPECT_EQ(Log::ErrorCount(), 0);
        }
    }
}

namespace {

// Home built again for a changed list opens on the Songs panel the player was on.
void ExpectSongsPanelOpen(const std::string& when) {
    GameObject* menu = GameObject::Find("Menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetComponent<MenuController>()->currentPanel, 1) << when;
    EXPECT_TRUE(GameObject::Find("Songs Panel")) << when;
}

}  // namespace

// A song dropped on Home's window is added and listed at once with a Remove button; Remove
// takes it out again. A file refused says so on the panel.
TEST_F(PlayerSongPlayTest, DroppedOnHomeIsListedAndCanBeRemoved) {
    const std::string song = WriteDrumSong();
    const int row = int(library::BuiltInSongCount()) + 1;
    ASSERT_TRUE(Load("Home"));
    Frames(1);
    auto* menu = GameObject::Find("Menu")->GetComponent<MenuController>();
    menu->ChangePanel(1);
    EXPECT_FALSE(SongRow(row));

    input->QueueDroppedFile(song);
    Frames(1);
    EXPECT_EQ(GameObject::Find("Songs Panel")
                  ->transform()
                  ->Find("Note")
                  ->gameObject()
                  ->GetComponent<Text>()
                  ->text,
              "Adding drums.wav\xE2\x80\xA6");
    // Then added a few milliseconds a frame, under a progress bar that moves.
    std::vector<float> bar;
    for (int frame = 0; PlayerSongs::List().empty() && frame < 5000; ++frame) {
        if (GameObject* progress = GameObject::Find("Song Add Progress")) {
            Transform* card = progress->transform()->Find("Card");
            EXPECT_EQ(card->Find("Label")->gameObject()->GetComponent<Text>()->text.substr(0, 19),
                      "Adding drums.wav\xE2\x80\xA6");
            bar.push_back(card->Find("Bar Fill")->gameObject()->GetComponent<Image>()->fillAmount);
        }
        Frames(1);
    }
    ASSERT_EQ(PlayerSongs::List().size(), 1u);
    ASSERT_GE(bar.size(), 3u) << "over several frames";
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_LT(bar.front(), 0.2f);
    EXPECT_GT(bar.back(), 0.8f);
    Frames(2);
    EXPECT_FALSE(GameObject::Find("Song Add Progress")) << "gone once added";
    ExpectSongsPanelOpen("after the add");
    ASSERT_TRUE(SongRow(row));
    EXPECT_EQ(SongRow(row)->Find("Name")->gameObject()->GetComponent<Text>()->text, "drums");
    EXPECT_EQ(SongRow(row)->Find("Detail")->gameObject()->GetComponent<Text>()->text, "100/min");

    EXPECT_FALSE(SongRow(1)->Find("Edit Button")) << "built-in songs stay as they are";

    // Finger-sized on a phone: the headless screen is the canvas's 750 x 1334 units, which a
    // 390-pixel-wide page draws at 0.52 CSS pixels a unit, so 84 units are about 44 pixels.
    for (int r : {1, row})
        for (const char* button : {"Edit Button", "Play Button", "Hard Button"}) {
            if (!SongRow(r)->Find(button)) continue;
            const Rect rect = ScreenRectOf(SongRow(r)->Find(button));
            EXPECT_GE(std::min(rect.width, rect.height), 84.0f) << button << " of row " << r;
        }
    Transform* sheet = OpenSheet(row);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Find("Title")->gameObject()->GetComponent<Text>()->text, "drums");
    for (const char* button :
         {"Tap Button", "Halve Button", "Double Button", "Remove Button", "Done Button"}) {
        ASSERT_TRUE(sheet->Find(button)) << button;
        const Rect r = ScreenRectOf(sheet->Find(button));
        EXPECT_GE(std::min(r.width, r.height), 100.0f) << button;
    }
    // The shade takes a tap meant for the panel's Back button under it.
    input->QueueTap(
        ScreenRectOf(GameObject::Find("Songs Panel")->transform()->Find("Back Button")).center());
    Frames(3);
    ExpectSongsPanelOpen("after a tap on the shade");
    ASSERT_TRUE(GameObject::Find("Song Sheet"));

    // Doubled, then halved twice: the list, the panel and the sheet, open again, follow.
    for (const auto& [button, tempo] :
         {std::pair{"Double Button", 200.0f}, std::pair{"Halve Button", 100.0f},
          std::pair{"Halve Button", 50.0f}}) {
        GameObject* open = GameObject::Find("Song Sheet");
        ASSERT_TRUE(open) << button;
        input->QueueTap(ScreenRectOf(open->transform()->Find("Card")->Find(button)).center());
        Frames(3);
        EXPECT_NEAR(library::Songs().back()->tempo, tempo, 0.5f) << button;
        ExpectSongsPanelOpen(button);
        ASSERT_TRUE(SongRow(row));
    }
    EXPECT_EQ(SongRow(row)->Find("Detail")->gameObject()->GetComponent<Text>()->text.substr(0, 6),
              "50/min");
    sheet = GameObject::Find("Song Sheet")->transform()->Find("Card");
    EXPECT_EQ(sheet->Find("Tempo")->gameObject()->GetComponent<Text>()->text.substr(0, 6),
              "50/min");
    input->QueueTap(ScreenRectOf(sheet->Find("Done Button")).center());
    Frames(2);
    EXPECT_FALSE(GameObject::Find("Song Sheet")) << "Done closes it";
    sheet = OpenSheet(row);
    ASSERT_TRUE(sheet);

    input->QueueTap(ScreenRectOf(sheet->Find("Remove Button")).center());
    Frames(3);
    ExpectSongsPanelOpen("after Remove");
    EXPECT_TRUE(PlayerSongs::List().empty());
    EXPECT_EQ(library::Songs().size(), library::BuiltInSongCount());
    EXPECT_FALSE(SongRow(row));
    EXPECT_FALSE(GameObject::Find("Song Sheet"));

    ASSERT_TRUE(Files::WriteAtomic((dir / "outside" / "bad.ogg").string(), "not music"));
    input->QueueDroppedFile((dir / "outside" / "bad.ogg").string());
    Frames(4);
    ExpectSongsPanelOpen("after a refusal");
    const std::string note = GameObject::Find("Songs Panel")
                                 ->transform()
                                 ->Find("Note")
                                 ->gameObject()
                                 ->GetComponent<Text>()
                                 ->text;
    EXPECT_NE(note.find("Not added: "), std::string::npos) << note;
    EXPECT_NE(note.find("bad.ogg is not a sound file"), std::string::npos) << note;
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// The word games draw a player's song's words from its lyrics where it has enough of a
// length, accents folded, and from the built-in lists for the other lengths.
TEST_F(PlayerSongPlayTest, WordGamesSpellTheWordsOfTheLyrics) {
    const std::string song = WriteDrumSong();
    ASSERT_TRUE(Files::WriteAtomic((dir / "outside" / "drums.lrc").string(),
                                   "[00:01.00]The river, the stone\n"
                                   "[00:03.00]Light in the cloud\n"
                                   "[00:05.00]Caf\xC3\xA9 on the river\n"));
    ASSERT_TRUE(PlayerSongs::Add(song).ok());
    library::ReloadPlayerSongs();
    const int number = int(library::Songs().size()) - 1;
    const std::vector<Ref<TextManager>> lists = library::WordListsFor(number);
    const std::vector<Ref<TextManager>>& builtIn = library::WordLists();
    ASSERT_EQ(lists.size(), builtIn.size());
    EXPECT_EQ(lists[3]->GetWordList(),
              (std::vector<std::string>{"river", "stone", "light", "cloud"}));
    for (size_t k : {size_t(0), size_t(1), size_t(2), size_t(4)})
        EXPECT_EQ(lists[k].get(), builtIn[k].get()) << "length " << k + 2;
    EXPECT_EQ(library::WordListsFor(0)[3].get(), builtIn[3].get());

    MusicRandomizer::loadedSong = number;
    ASSERT_TRUE(Load("WordCircle"));
    Frames(2);
    auto* generator = GameObject::Find("Words")->GetComponent<RealWordGenerator>();
    ASSERT_TRUE(generator);
    ASSERT_EQ(generator->wordsList.size(), lists.size());
    EXPECT_EQ(generator->wordsList[3].get(), lists[3].get());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// Many songs: every row stays on the screen, smaller, and plays its own song.
TEST_F(PlayerSongPlayTest, ManySongsAllFitOnTheSongsPanel) {
    const std::string song = WriteDrumSong();
    const std::string bytes = Files::ReadAll(song).value();
    for (int k = 0; k < 5; ++k) {
        std::string other = bytes;
        other[100] = char(other[100] + 1 + k);  // another file, another hash
        const std::string path =
            (dir / "outside" / ("song " + std::to_string(k) + ".wav")).string();
        ASSERT_TRUE(Files::WriteAtomic(path, other));
        ASSERT_TRUE(PlayerSongs::Add(path).ok());
    }
    library::ReloadPlayerSongs();
    const int rows = int(library::Songs().size()) + 1;
    ASSERT_EQ(rows, int(library::BuiltInSongCount()) + 6);
    ASSERT_TRUE(Load("Home"));
    Frames(1);
    GameObject::Find("Menu")->GetComponent<MenuController>()->ChangePanel(1);
    Frames(1);
    Transform* back = GameObject::Find("Songs Panel")->transform()->Find("Back Button");
    ASSERT_TRUE(back);
    const float backTop = back->gameObject()->GetComponent<RectTransform>()->ScreenRect().yMax();
    float lastTop = 2000;
    for (int i = 1; i <= rows; ++i) {
        Transform* row = i == rows
                             ? GameObject::Find("Songs Panel")->transform()->Find("Random Row")
                             : SongRow(i);
        ASSERT_TRUE(row) << i;
        const Rect r = row->gameObject()->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(r.yMin(), backTop) << "row " << i << " under the Back button";
        EXPECT_LE(r.yMax(), lastTop + 0.5f) << "row " << i << " overlaps the one above";
        lastTop = r.yMin();
    }
    Transform* play = SongRow(rows - 1)->Find("Play Button");
    input->QueueTap(play->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
    Frames(3);
    EXPECT_EQ(MusicRandomizer::loadedSong, rows - 2);
}

// A title from the file's tags (a WAV's INFO list, as the page writes a picked song's) is the
// song's name, and one too long for its row is made to fit it.
TEST_F(PlayerSongPlayTest, TitleFromTheTagsFitsItsRow) {
    const std::string plain = Files::ReadAll(WriteDrumSong()).value();
    const std::string title =
        "\xC3\x9C"
        "ber Drums of a Very Long Night Out on the Town";
    const auto le32 = [](size_t v) {
        return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), 0};
    };
    // NUL-ended, of an even length: RIFF chunks are padded to one.
    const std::string text = title + std::string(2 - title.size() % 2, '\0');
    const std::string list = "INFO" + ("INAM" + le32(text.size()) + text) +
                             ("IART" + le32(4) + std::string("Us\0\0", 4));
    std::string tagged = plain.substr(0, 36) + "LIST" + le32(list.size()) + list + plain.substr(36);
    tagged.replace(4, 4, le32(tagged.size() - 8));
    const std::string path = (dir / "outside" / "tagged.wav").string();
    ASSERT_TRUE(Files::WriteAtomic(path, tagged));
    const PlayerSongs::AddResult added = PlayerSongs::Add(path);
    ASSERT_TRUE(added.ok()) << added.error;
    library::ReloadPlayerSongs();
    ASSERT_EQ(PlayerSongs::List().size(), 1u);
    EXPECT_EQ(PlayerSongs::List()[0].title, title);
    EXPECT_EQ(PlayerSongs::List()[0].artist, "Us");
    EXPECT_EQ(library::Songs().back()->songName, title);

    ASSERT_TRUE(Load("Home"));
    Frames(1);
    GameObject::Find("Menu")->GetComponent<MenuController>()->ChangePanel(1);
    Frames(1);
    Transform* name = SongRow(int(library::Songs().size()))->Find("Name");
    const auto* label = name->gameObject()->GetComponent<Text>();
    const float width = ScreenRectOf(name).width;
    const TextBlock& block = label->Layout(width);
    ASSERT_EQ(block.lineWidths.size(), 1u);
    EXPECT_LE(block.lineWidths[0], width);
    EXPECT_TRUE(label->text.ends_with("\xE2\x80\xA6")) << label->text;
    EXPECT_TRUE(
        label->text.starts_with("\xC3\x9C"
                                "ber Drums"))
        << label->text;
}

// Eight bars tapped on the Tap button, to the song itself, set its tempo and bar lines.
TEST_F(PlayerSongPlayTest, TappedTempoSetsTheGrid) {
    const std::string song = WriteDrumSong();
    ASSERT_TRUE(PlayerSongs::Add(song).ok());
    library::ReloadPlayerSongs();
    const int row = int(library::Songs().size());
    ASSERT_TRUE(Load("Home"));
    Frames(1);
    GameObject::Find("Menu")->GetComponent<MenuController>()->ChangePanel(1);
    Frames(1);
    Transform* sheet = OpenSheet(row);
    ASSERT_TRUE(sheet);
    const Vector2 at = ScreenRectOf(sheet->Find("Tap Button")).center();
    input->QueueTap(at);  // starts the song
    Frames(20);
    // 32 taps every half second: 120 beats a minute.
    for (int i = 0; i < tap_tempo::kTaps; ++i) {
        input->QueueTap(at);
        Frames(30);
    }
    Frames(3);
    ASSERT_EQ(PlayerSongs::List().size(), 1u);
    const PlayerSongs::Song s = PlayerSongs::List()[0];
    EXPECT_NEAR(s.beat.bpm, 120, 0.5);
    EXPECT_NEAR(library::Songs().back()->tempo, 120, 0.5f);
    const double bar = 2.0;
    const double bars = (s.padSeconds + s.beat.downbeatSeconds) / bar;
    EXPECT_NEAR(bars, std::round(bars), 1e-3);
    EXPECT_EQ(Log::ErrorCount(), 0);

    // The sheet open again, with the tapped tempo: a round left without taps ends with
    // nothing changed.
    ASSERT_TRUE(GameObject::Find("Song Sheet"));
    sheet = GameObject::Find("Song Sheet")->transform()->Find("Card");
    EXPECT_EQ(sheet->Find("Tempo")->gameObject()->GetComponent<Text>()->text.substr(0, 7),
              "120/min");
    input->QueueTap(ScreenRectOf(sheet->Find("Tap Button")).center());
    Frames(300);
    EXPECT_NEAR(PlayerSongs::List()[0].beat.bpm, 120, 0.5);
    EXPECT_EQ(sheet->Find("Tempo")->gameObject()->GetComponent<Text>()->text, "no taps: tap again");
}

// The files put in songs/ before a windowed start are queued and added from the title screen
// on, one after another under the bar; a game holds them back until a menu shows again.
TEST_F(PlayerSongPlayTest, FilesInTheSongsFolderAreAddedOnTheTitleScreenUnderTheBar) {
    const std::string song = WriteDrumSong();
    std::filesystem::create_directories(dir / "songs");
    std::filesystem::copy_file(song, dir / "songs" / "drums.wav");
    ASSERT_TRUE(Files::WriteAtomic((dir / "songs" / "broken.ogg").string(), "OggS broken"));
    for (const std::string& file : PlayerSongs::NewFiles())
        content::QueueSongAdd(file);

    ASSERT_TRUE(Load(content::Catalogue().front().scene));
    Frames(30);
    EXPECT_FALSE(GameObject::Find("Song Add Progress"));
    EXPECT_TRUE(PlayerSongs::List().empty());

    Log::Clear();
    ASSERT_TRUE(Load("BasicMainMenu"));
    std::vector<std::string> shown;  // each file's first label
    for (int frame = 0; PlayerSongs::List().empty() && frame < 5000; ++frame) {
        Frames(1);
        GameObject* bar = GameObject::Find("Song Add Progress");
        if (!bar) continue;
        const std::string label =
            bar->transform()->Find("Card/Label")->gameObject()->GetComponent<Text>()->text;
        const std::string name = label.substr(0, label.find("\xE2\x80\xA6"));
        if (shown.empty() || shown.back().substr(0, shown.back().find("\xE2\x80\xA6")) != name)
            shown.push_back(label);
    }
    ASSERT_EQ(PlayerSongs::List().size(), 1u);
    EXPECT_EQ(PlayerSongs::List()[0].source, "drums.wav");
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], "Adding broken.ogg\xE2\x80\xA6 0% (1 more)");
    EXPECT_EQ(shown[1], "Adding drums.wav\xE2\x80\xA6 0%");
    EXPECT_EQ(Log::WarningCount(), 1) << "the broken file";
    EXPECT_EQ(Log::ErrorCount(), 0);
    Frames(2);
    EXPECT_FALSE(GameObject::Find("Song Add Progress"));
    EXPECT_EQ(library::Songs().size(), library::BuiltInSongCount() + 1);
}

}  // namespace
