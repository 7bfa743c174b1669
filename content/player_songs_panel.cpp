#include "content/player_songs_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "content/home_panels.h"
#include "content/library.h"
#include "content/look.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/browser_songs.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/browser_storage.h"
#include "engine/platform/files.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/music/player_songs.h"
#include "game/music/song_file_analysis.h"
#include "game/music/sync_calibration.h"
#include "game/music/tap_tempo.h"

namespace content {

void PlayerSongRemover::Remove() {
    if (PlayerSongs::Remove(id)) Log::Info("Songs: removed song {}", id);
    // The browser's storage forgets the files too (a removal writes nothing that would say so).
    BrowserStorage::FlushSoon(PlayerSongs::Folder());
    library::ReloadPlayerSongs();
    RebuildHome();
}

namespace {

// The rows as Home lays them out: the first row's centre and the step to the next, as shares
// of the screen's height; the lowest centre that keeps a row clear of the Back button.
constexpr float kFirstRowY = 0.68f;
constexpr float kRowStep = 0.118f;
constexpr float kLowestRowY = 0.2f;  // above the Back button
// A grid that holds at least this share of the tracked beats is steady.
constexpr double kSteadyFit = 0.8;

// A row's width and where its title starts (Home's song rows).
constexpr float kRowWidth = 670, kTitleStart = 112;

constexpr const char* kSheetName = "Song Sheet";
// Over Home's panels, under the bar of a song being added.
constexpr int kSheetSortingOrder = 40;

// The song whose sheet the next Home opens with: one just re-timed from its sheet.
std::string reopenSheet;

const PlayerSongs::Song* FindSong(const std::vector<PlayerSongs::Song>& songs,
                                  const std::string& id) {
    for (const PlayerSongs::Song& s : songs)
        if (s.id == id) return &s;
    return nullptr;
}

// The tempo line of a song: "~" after it when the grid holds fewer of the beats (a live
// recording).
std::string TempoLine(const PlayerSongs::Song& s) {
    return fmt::format("{:.0f}/min{}", s.tempo(), s.beat.fit < kSteadyFit ? "~" : "");
}

// A title from a file's tags can be long: on one line, smaller down to `minSize`, then cut
// short with an ellipsis.
void FitOneLine(Text* label, float width, int minSize) {
    label->wrap = false;
    const auto wide = [&] {
        const TextBlock& b = label->Layout(width);
        return !b.lineWidths.empty() &&
               *std::max_element(b.lineWidths.begin(), b.lineWidths.end()) > width;
    };
    while (wide() && label->fontSize > minSize)
        label->fontSize -= 2;
    if (!wide()) return;
    std::string text = label->text;
    while (!text.empty() && wide()) {
        // Back by one UTF-8 character: its continuation bytes, then its first.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty()) text.pop_back();
        label->text = text + "\xE2\x80\xA6";
    }
}

// Home built again to show a changed tempo, with the song's sheet open again.
void RebuildWithSheet(const std::string& id) {
    reopenSheet = id;
    library::ReloadPlayerSongs();
    RebuildHome();
}

// How many of the files the browser's storage refused the Songs panel has told of, over the
// run (the panel is built again with Home).
size_t notKeptTold = 0;

// The title of the listed song that the browser's storage refused a file of, else empty.
std::string NotKeptTitle(const std::vector<std::string>& refused) {
    for (const PlayerSongs::Song& s : PlayerSongs::List())
        for (const std::string& path : refused)
            if (path == PlayerSongs::AudioPath(s) ||
                path == Files::Join(PlayerSongs::AnalysedFolder(), s.id + ".song"))
                return s.title;
    return {};
}

// More rows than the panel holds at full size are drawn smaller and closer, so that every song
// stays on the screen and can be played.
void FitSongRows(Transform* panel, int rows) {
    if (rows <= 1 || kFirstRowY - kRowStep * float(rows - 1) >= kLowestRowY) return;
    const float step = (kFirstRowY - kLowestRowY) / float(rows - 1);
    const float scale = step / kRowStep;
    for (int i = 0; i < rows; ++i) {
        Transform* row =
            panel->Find(i == rows - 1 ? std::string("Random Row") : fmt::format("Song {}", i + 1));
        if (!row) continue;
        auto* rect = row->gameObject()->GetComponent<RectTransform>();
        if (!rect) continue;
        const float y = kFirstRowY - step * float(i);
        rect->anchorMin.y = y;
        rect->anchorMax.y = y;
        row->localScale = {scale, scale, 1};
    }
}

}  // namespace

void PlayerSongTempo::Double() {
    if (PlayerSongs::ScaleTempo(id, 2)) Log::Info("Songs: the tempo of song {} doubled", id);
    RebuildWithSheet(id);
}

void PlayerSongTempo::Halve() {
    if (PlayerSongs::ScaleTempo(id, 0.5)) Log::Info("Songs: the tempo of song {} halved", id);
    RebuildWithSheet(id);
}

void PlayerSongTapper::Press() {
    if (running_) return;
    for (const PlayerSongs::Song& s : PlayerSongs::List()) {
        if (s.id != id) continue;
        ClipLoad load = AudioClip::Stream(PlayerSongs::AudioPath(s));
        if (!load.ok()) {
            Log::Warning("Songs: {}", load.error);
            return;
        }
        preview->clip = load.clip;
        preview->Play();
        padSeconds_ = s.padSeconds;
        running_ = true;
        startFrame_ = Time::frameCount;
        lastPress_ = Time::unscaledTimeAsDouble;
        taps_.clear();
        if (readout) readout->text = "tap the beats";
    }
}

void PlayerSongTapper::End(const std::string& text) {
    running_ = false;
    preview->Stop();
    if (readout) readout->text = text;
}

void PlayerSongTapper::Update() {
    if (!running_) return;
    const double now = Time::unscaledTimeAsDouble;
    const bool tapped =
        Input::GetMouseButtonDown(0) && Time::frameCount != startFrame_ && button &&
        button->ScreenRect().Contains({Input::mousePosition().x, Input::mousePosition().y});
    if (!tapped) {
        if (now - lastPress_ > 4) End("no taps: tap again");
        return;
    }
    lastPress_ = now;
    // The song time heard now, less the player's own delay (Settings' Sync), from the song's
    // first sample rather than its copy's.
    const double heard = preview->timeSamples() / double(AudioSettings::outputSampleRate()) -
                         (AudioSettings::dspTime() - AudioSettings::smoothDspTime());
    taps_.push_back(heard - sync_calibration::StoredOffsetSeconds() - padSeconds_);
    if (int(taps_.size()) < tap_tempo::kTaps) {
        if (readout) readout->text = fmt::format("{} / {}", taps_.size(), tap_tempo::kTaps);
        return;
    }
    const tap_tempo::Result r = tap_tempo::Fit(taps_);
    if (!r.ok) {
        Log::Info("Songs: tapped tempo refused: {}", r.reason);
        End("uneven: tap again");
        return;
    }
    if (std::string e = PlayerSongs::SetGrid(id, r.bpm, r.downbeatSeconds); !e.empty()) {
        Log::Warning("Songs: the tapped tempo cannot be kept: {}", e);
        End("not kept");
        return;
    }
    Log::Info("Songs: tapped {:.1f} beats a minute for song {}", r.bpm, id);
    End(fmt::format("{:.0f}/min", r.bpm));
    RebuildWithSheet(id);
}

namespace {

void CloseSheet() {
    if (GameObject* sheet = GameObject::Find(kSheetName)) Destroy(sheet);
}

void OpenSheet(const std::string& id) {
    CloseSheet();
    const std::vector<PlayerSongs::Song> songs = PlayerSongs::List();
    const PlayerSongs::Song* song = FindSong(songs, id);
    if (!song) return;
    GameObject* root = look::UiRoot(kSheetName, kSheetSortingOrder);
    // The shade takes the presses meant for the rows under it.
    look::Fill(look::Node(root, "Shade", {0, 0}, {1, 1}), look::kShade, true);
    GameObject* card = look::Box(root, "Card", {0.5f, 0.5f}, {670, 780});
    look::Card(card, {670, 780}, 36, look::kCard, true);
    FitOneLine(look::Label(look::Box(card, "Title", {0.5f, 0.5f}, {610, 56}, {0, 335}), song->title,
                           34, look::kInk),
               610, 24);
    Text* readout = look::Label(look::Box(card, "Tempo", {0.5f, 0.5f}, {610, 44}, {0, 280}),
                                TempoLine(*song), 28, look::kInkSoft);

    // Wide enough to tap on for eight bars without looking.
    Button* tap = look::MakeButton(card, "Tap Button", "Tap the beat", {0.5f, 0.5f}, {600, 190},
                                   {0, 140}, look::kPrimary, 40);
    look::Label(look::Box(card, "Tap Hint", {0.5f, 0.5f}, {610, 60}, {0, 10}),
                "Tap once to start the song, then on every beat for eight bars, the first on a "
                "bar's first beat",
                20, look::kInkSoft);
    Button* halve = look::MakeButton(card, "Halve Button", "\xC2\xBD tempo", {0.5f, 0.5f},
                                     {290, 100}, {-155, -85}, look::kCardLight, 30);
    Button* twice = look::MakeButton(card, "Double Button",
                                     "\xC3\x97"
                                     "2 tempo",
                                     {0.5f, 0.5f}, {290, 100}, {155, -85}, look::kCardLight, 30);
    // Narrower than Done and kept apart from it, so that a tap meant for Done removes nothing.
    Button* remove = look::MakeButton(card, "Remove Button", "Remove the song", {0.5f, 0.5f},
                                      {440, 100}, {0, -205}, look::kWarning, 30);
    Button* done = look::MakeButton(card, "Done Button", "Done", {0.5f, 0.5f}, {600, 100},
                                    {0, -330}, look::kNeutral, 30);

    auto* preview = root->AddComponent<AudioSource>();
    preview->playOnAwake = false;
    auto* tapper = root->AddComponent<PlayerSongTapper>();
    tapper->id = id;
    tapper->preview = preview;
    tapper->readout = readout;
    tapper->button = tap->gameObject()->GetComponent<RectTransform>();
    tap->onClick.AddListener(tapper, &PlayerSongTapper::Press);
    auto* tempo = root->AddComponent<PlayerSongTempo>();
    tempo->id = id;
    halve->onClick.AddListener(tempo, &PlayerSongTempo::Halve);
    twice->onClick.AddListener(tempo, &PlayerSongTempo::Double);
    auto* remover = root->AddComponent<PlayerSongRemover>();
    remover->id = id;
    remove->onClick.AddListener(remover, &PlayerSongRemover::Remove);
    auto* closer = root->AddComponent<PlayerSongSheet>();
    closer->id = id;
    done->onClick.AddListener(closer, &PlayerSongSheet::Close);
}

}  // namespace

void PlayerSongSheet::Open() {
    OpenSheet(id);
}

void PlayerSongSheet::Close() {
    CloseSheet();
}

void SongAdder::Open() {
    BrowserSongs::Open(PlayerSongs::kMaxFileBytes, kMaxSongSeconds);
}

void SongAdder::Update() {
    Text* text = note.get();
    if (!text) return;
    for (std::string& line : BrowserSongs::TakeRefusals()) {
        text->text = "Not added: " + line;
        PlayerSongs::LastRefusal() = std::move(line);
    }
    if (const std::string& reading = BrowserSongs::Reading(); reading != reading_) {
        reading_ = reading;
        if (!reading.empty()) text->text = "Reading " + reading + "\xE2\x80\xA6";
    }
    const std::vector<std::string>& refused = BrowserStorage::NotKept();
    if (refused.size() <= notKeptTold) return;
    const std::string title = NotKeptTitle(
        std::vector<std::string>(refused.begin() + std::ptrdiff_t(notKeptTold), refused.end()));
    notKeptTold = refused.size();
    if (!title.empty())
        text->text = "Not kept by the browser: " + title + " plays until the page is closed";
}

void AddPlayerSongControls(GameObject* songsPanel) {
    Transform* panel = songsPanel->transform();
    const size_t count = library::Songs().size();
    const std::vector<PlayerSongs::Song> songs = PlayerSongs::List();
    for (size_t i = library::BuiltInSongCount(); i < count; ++i) {
        Transform* row = panel->Find(fmt::format("Song {}", i + 1));
        if (!row) continue;
        // The title and tempo line end before the row's Edit button.
        const std::string& id = library::SongId(i);
        for (const char* line : {"Name", "Detail"})
            if (Transform* t = row->Find(line))
                if (auto* rect = t->gameObject()->GetComponent<RectTransform>())
                    rect->SetOffsetMax({-player_row::kTitleEnd, rect->offsetMax().y});
        if (Transform* name = row->Find("Name"))
            if (auto* text = name->gameObject()->GetComponent<Text>())
                FitOneLine(text, kRowWidth - kTitleStart - player_row::kTitleEnd, 24);
        if (Transform* detail = row->Find("Detail"))
            if (auto* text = detail->gameObject()->GetComponent<Text>())
                if (const PlayerSongs::Song* s = FindSong(songs, id)) text->text = TempoLine(*s);
        Button* edit = look::MakeButton(row->gameObject(), "Edit Button", "Edit", {1, 0.5f},
                                        {player_row::kButtonWidth, 84}, {player_row::kEditX, 0},
                                        look::kCardLight, 28);
        auto* sheet = row->gameObject()->AddComponent<PlayerSongSheet>();
        sheet->id = id;
        edit->onClick.AddListener(sheet, &PlayerSongSheet::Open);
    }
    FitSongRows(panel, int(count) + 1);

    // Beside the Back button: the browser's picker, or how to add a song elsewhere.
    auto* adder = songsPanel->AddComponent<SongAdder>();
    if (Transform* note = panel->Find("Note"))
        adder->note = note->gameObject()->GetComponent<Text>();
    if (BrowserSongs::Available()) {
        Button* add = look::MakeButton(songsPanel, "Add Song Button", "Add a song", {1, 0.09f},
                                       {180, 100}, {-110, 0}, look::kSecondary, 26, look::kInkDark);
        add->onClick.AddListener(adder, &SongAdder::Open);
    } else {
        GameObject* how = look::Box(songsPanel, "Add Song Note", {1, 0.09f}, {190, 110}, {-110, 0});
        look::Label(how, "Drop a song on the window, or put it in songs/", 20, look::kInkSoft);
    }

    // The note under the heading: why the last song was refused, or how to add one.
    if (Transform* note = panel->Find("Note"))
        if (auto* text = note->gameObject()->GetComponent<Text>()) {
            const std::string& refused = PlayerSongs::LastRefusal();
            if (!refused.empty()) text->text = "Not added: " + refused;
        }

    if (!reopenSheet.empty()) OpenSheet(std::exchange(reopenSheet, {}));
}

}  // namespace content
