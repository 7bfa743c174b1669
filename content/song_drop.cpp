#include "content/song_drop.h"

#include <filesystem>

#include "content/library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/files.h"
#include "engine/ui/text.h"
#include "game/music/player_songs.h"

namespace content {
namespace {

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

// The Songs panel's note, while it is open, says what is being added.
void ShowAdding(const std::string& path) {
    GameObject* panel = GameObject::Find("Songs Panel");
    Transform* note = panel ? panel->transform()->Find("Note") : nullptr;
    if (auto* text = note ? note->gameObject()->GetComponent<Text>() : nullptr)
        text->text = "Adding " + std::filesystem::path(path).filename().string() + "\xE2\x80\xA6";
}

}  // namespace

void SongDropReceiver::Update() {
    // Files dropped last frame: that frame showed that they are being added.
    const std::vector<std::string> files = std::move(pending_);
    pending_.clear();
    for (const std::string& path : Input::droppedFiles())
        pending_.push_back(path);
    if (!pending_.empty()) ShowAdding(pending_.front());
    if (files.empty()) return;
    bool added = false;
    for (const std::string& path : files) {
        const std::string ext = std::filesystem::path(path).extension().string();
        if (ext == ".lrc" || ext == ".LRC") {
            CopyLyrics(path);
            continue;
        }
        const PlayerSongs::AddResult r = PlayerSongs::Add(path);
        if (!r.ok()) {
            Log::Warning("Songs: {}", r.error);
        } else if (r.alreadyAdded) {
            Log::Info("Songs: \"{}\" is already among the songs", r.song.title);
        } else {
            Log::Info("Songs: added \"{}\" ({:.1f} beats a minute, fit {:.2f})", r.song.title,
                      r.song.beat.bpm, r.song.beat.fit);
            added = true;
        }
    }
    if (added) library::ReloadPlayerSongs();
    if (SceneManager::GetActiveScene().name == "Home") SceneManager::LoadScene("Home");
}

}  // namespace content
