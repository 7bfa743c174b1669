#include "content/song_drop.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "content/home_panels.h"
#include "content/library.h"
#include "content/song_add_progress.h"
#include "engine/audio/browser_songs.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/files.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"

namespace content {
namespace {

// Files queued before the receiver exists (those in `songs/` at the start) or by the page.
std::vector<std::string>& Queued() {
    static std::vector<std::string> files;
    return files;
}

void CopyLyrics(const std::string& path) {
    const std::string to =
        Files::Join(PlayerSongs::Folder(), std::filesystem::path(path).filename().string());
    std::string why;
    std::optional<std::string> text = Files::ReadAll(path, 4 << 20, &why);
    if (!text || !Files::CreateFolder(PlayerSongs::Folder()) ||
        !Files::WriteAtomic(to, *text, &why)) {
        Log::Warning("Songs: the lyrics {} cannot be copied ({})", path, why);
        return;
    }
    Log::Info("Songs: lyrics {} copied; they show from the next start", path);
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool OnHome() {
    return SceneManager::GetActiveScene().name == "Home";
}

bool OnSongsPanel() {
    GameObject* menu = OnHome() ? GameObject::Find("Menu") : nullptr;
    auto* controller = menu ? menu->GetComponent<MenuController>() : nullptr;
    return controller && controller->currentPanel == home_panel::kSongs;
}

// The screens without a game on them: the title screen (the first, where the files put in
// `songs/` start being added) and Home.
bool InMenu() {
    return OnHome() || SceneManager::GetActiveScene().name == "BasicMainMenu";
}

// The file as the player knows it: the one picked on the page (which wrote it as a WAV
// somewhere of its own), else the file's name.
std::string ShownName(const std::string& path) {
    std::string picked = BrowserSongs::PickedName(path);
    return picked.empty() ? std::filesystem::path(path).filename().string() : picked;
}

// The Songs panel's note, while it is open, says what is being added.
void ShowAdding(const std::string& name) {
    GameObject* panel = GameObject::Find("Songs Panel");
    Transform* note = panel ? panel->transform()->Find("Note") : nullptr;
    if (auto* text = note ? note->gameObject()->GetComponent<Text>() : nullptr)
        text->text = "Adding " + name + "\xE2\x80\xA6";
}

}  // namespace

void QueueSongAdd(const std::string& path) {
    Queued().push_back(path);
}

void SongDropReceiver::Take(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".lrc" || ext == ".LRC") {
        CopyLyrics(path);
        return;
    }
    queue_.push_back(path);
}

void SongDropReceiver::Done(const std::string& path, const PlayerSongs::AddResult& r) {
    if (!r.ok()) {
        // A refusal names the file the player picked, not the page's copy of it.
        std::string line = r.error;
        if (const std::string picked = BrowserSongs::PickedName(path);
            !picked.empty() && line.starts_with(path))
            line.replace(0, path.size(), picked);
        Log::Warning("Songs: {}", line);
        PlayerSongs::LastRefusal() = line;
    } else if (r.alreadyAdded) {
        Log::Info("Songs: \"{}\" is already among the songs", r.song.title);
    } else {
        // How long the add took, for the figures: in all and in its own steps.
        Log::Info(
            "Songs: added \"{}\" ({:.1f} beats a minute, fit {:.2f}) in {:.2f} s, {} frames, "
            "{:.2f} s of work",
            r.song.title, r.song.beat.bpm, r.song.beat.fit, Now() - addStart_, addFrames_,
            addWork_);
        added_ = true;
    }
}

void SongDropReceiver::Update() {
    for (const std::string& path : Queued())
        Take(path);
    Queued().clear();
    for (const std::string& path : Input::droppedFiles())
        Take(path);
    // A game keeps its frames to itself: adding waits for a menu.
    if (!InMenu() || (!adding_ && queue_.empty())) return;
    if (!adding_) {
        adding_.emplace(queue_.front());
        queue_.pop_front();
        addStart_ = Now();
        addWork_ = 0;
        addFrames_ = 0;
        // This frame shows what is being added; the work starts with the next.
        ShowAdding(ShownName(adding_->path()));
        ShowSongAddProgress(ShownName(adding_->path()), 0, int(queue_.size()));
        return;
    }
    const double stepStart = Now();
    const bool done = adding_->Step(OnSongsPanel() ? kSecondsAFrameOnSongs : kSecondsAFrame);
    addWork_ += Now() - stepStart;
    ++addFrames_;
    if (!done) {
        ShowSongAddProgress(ShownName(adding_->path()), adding_->progress(), int(queue_.size()));
        return;
    }
    Done(adding_->path(), adding_->result());
    BrowserSongs::Finished(adding_->path());
    adding_.reset();
    if (!queue_.empty()) return;
    HideSongAddProgress();
    if (added_) library::ReloadPlayerSongs();
    added_ = false;
    // Home is built again to list the new songs and show a refusal.
    if (OnHome()) RebuildHome();
}

}  // namespace content
