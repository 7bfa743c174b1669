#include "game/core/game_data.h"

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

std::string GameData::SavePath() {
    return Files::Join(DataFolder::Path(), "playerInfo.dat");
}

bool GameData::Save() {
    const std::string path = SavePath();
    std::string error;
    if (!Files::WriteAtomic(path, UserDataFormat::Encode(SaveData(UserData{})), &error)) {
        Log::Error("GameData: cannot save \"{}\" ({}); the previous file is kept", path, error);
        return false;
    }
    return true;
}

void GameData::Load() {
    const std::string path = SavePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    // Size first, so that a huge file is never read into memory.
    bool regular = std::filesystem::is_regular_file(path, ec);
    std::uintmax_t size = regular ? std::filesystem::file_size(path, ec) : 0;
    if (!regular || ec) {
        Log::Warning("GameData: cannot read \"{}\"; keeping the current data", path);
        return;
    }
    if (size == 0) return;
    if (size > UserDataFormat::kMaxStreamBytes) {
        Log::Warning("GameData: \"{}\" is too big to be a save file; keeping the current data",
                     path);
        return;
    }
    std::optional<std::string> bytes = Files::ReadAll(path);
    if (!bytes) {
        Log::Warning("GameData: cannot read \"{}\"; keeping the current data", path);
        return;
    }
    if (bytes->empty()) return;
    std::string why;
    std::optional<UserData> data = UserDataFormat::Decode(*bytes, &why);
    if (!data) {
        Log::Warning("GameData: \"{}\" is damaged ({}); keeping the current data", path, why);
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
