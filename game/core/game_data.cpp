#include "game/core/game_data.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/disk_sync.h"
#include "engine/platform/files.h"

std::string GameData::SavePath() {
    return Files::Join(DataFolder::Path(), "playerInfo.dat");
}

namespace {

// The first of "playerInfo.dat.bak", "playerInfo.dat.bak2", ... that is free, so an older copy
// kept aside is never replaced either; empty when all are taken.
std::string FreeBackupPath(const std::string& path) {
    for (int i = 1; i <= 99; ++i) {
        std::string candidate = path + ".bak" + (i == 1 ? std::string() : std::to_string(i));
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)))
            return candidate;
    }
    return {};
}

}  // namespace

bool GameData::KeepAside(const std::string& path) {
    std::string backup = FreeBackupPath(path);
    if (backup.empty() || ::rename(path.c_str(), backup.c_str()) != 0) {
        if (!backup.empty() && errno == ENOENT) return true;  // gone meanwhile: nothing to keep
        Log::Error("GameData: cannot keep the unreadable \"{}\" aside; not saving over it", path);
        return false;
    }
    Log::Warning("GameData: kept the unreadable \"{}\" as \"{}\" before saving", path, backup);
    return true;
}

bool GameData::Save() {
    const std::string path = SavePath();
    // A save that could not be read may still hold the player's scores: never write over it.
    if (keepAside_) {
        if (!KeepAside(path)) return false;
        keepAside_ = false;
    }
    std::string error;
    if (!Files::WriteAtomic(path, UserDataFormat::Encode(SaveData(UserData{})), &error,
                            Files::Sync::LATER)) {
        Log::Error("GameData: cannot save \"{}\" ({}); the previous file is kept", path, error);
        return false;
    }
    return true;
}

bool GameData::FlushSave() {
    return DiskSync::Flush();
}

void GameData::Load() {
    const std::string path = SavePath();
    keepAside_ = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    // Capped, so that a huge file is never read into memory; a folder or a FIFO is refused.
    std::string why;
    std::optional<std::string> bytes = Files::ReadAll(path, UserDataFormat::kMaxStreamBytes, &why);
    if (!bytes) {
        Log::Warning("GameData: cannot read \"{}\" ({}); keeping the current data", path, why);
        keepAside_ = true;
        return;
    }
    if (bytes->empty()) return;
    std::optional<UserData> data = UserDataFormat::Decode(*bytes, &why);
    if (!data) {
        Log::Warning("GameData: \"{}\" is damaged ({}); keeping the current data", path, why);
        keepAside_ = true;
        return;
    }
    LoadData(*data);
}

UserData GameData::SaveData(UserData data) {
    data.highScore = highScore;
    data.highScoreHard = highScoreHard;
    data.adsCounter = adsCounter;
    data.songModeOn = songModeOn;
    data.songNum = songNum;
    data.boughtItems = boughtItems;
    data.adsOn = adsOn;
    return data;
}

void GameData::LoadData(const UserData& data) {
    highScore = data.highScore;
    highScoreHard = data.highScoreHard;
    adsCounter = data.adsCounter;
    songModeOn = data.songModeOn;
    songNum = data.songNum;
    boughtItems = data.boughtItems;
    adsOn = data.adsOn;
}

bool GameData::CheckHighScore(int scoreToCheck) {
    if (scoreToCheck <= highScore) return false;
    highScore = scoreToCheck;
    Save();
    return true;
}

bool GameData::CheckHardHighScore(int scoreToCheck) {
    if (scoreToCheck <= highScoreHard) return false;
    highScoreHard = scoreToCheck;
    Save();
    return true;
}

void GameData::CreateSingleton() {
    if (GameData* live = instance_.get(); live && live != this) {
        Destroy(gameObject());
        return;
    }
    instance_ = this;
    DontDestroyOnLoad(transform()->root()->gameObject());
    Load();
}
