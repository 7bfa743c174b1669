#include "game/core/game_data.h"

#include <sys/stat.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/browser_storage.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/disk_sync.h"
#include "engine/platform/file_lock.h"
#include "engine/platform/files.h"
#include "engine/platform/storage_status.h"
#include "game/core/save_merge.h"

std::string GameData::SavePath() {
    return Files::Join(DataFolder::Path(), "playerInfo.dat");
}

namespace {

// A temporary file untouched this long belongs to no running writer: one holds it for the
// length of a write and a rename.
constexpr double kStaleTemporarySeconds = 600;

}  // namespace

std::string GameData::LockPath() {
    return SavePath() + ".lock";
}

bool GameData::KeepAside(const std::string& path) {
    std::string backup;
    std::string why;
    if (!Files::KeepAside(path, &backup, &why)) {
        Log::Error("GameData: cannot keep the unreadable \"{}\" aside ({}); not saving over it",
                   path, why);
        return false;
    }
    if (!backup.empty())
        Log::Warning("GameData: kept the unreadable \"{}\" as \"{}\" before saving", path, backup);
    return true;
}

std::optional<UserData> GameData::ReadStored(const std::string& path, bool* unreadable) {
    *unreadable = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;  // missing
    std::string why;
    // Capped, so that a huge file is never read into memory; a folder or a FIFO is refused.
    std::optional<std::string> bytes = Files::ReadAll(path, UserDataFormat::kMaxStreamBytes, &why);
    if (!bytes) {
        Log::Warning("GameData: cannot read \"{}\" ({}); keeping the current data", path, why);
        *unreadable = true;
        return std::nullopt;
    }
    if (bytes->empty()) return std::nullopt;
    std::optional<UserData> data = UserDataFormat::Decode(*bytes, &why);
    if (!data) {
        Log::Warning("GameData: \"{}\" is damaged ({}); keeping the current data", path, why);
        *unreadable = true;
    }
    return data;
}

bool GameData::Save() {
    const bool saved = SaveLocked();
    StorageStatus::Note(StorageStatus::Step::SAVE, saved);
    return saved;
}

bool GameData::SaveLocked() {
    const std::string path = SavePath();
    // Other instances on this folder take their turn: each reads what the last one stored.
    FileLock lock(LockPath());
    if (!lock.locked()) {
        Log::Error("GameData: cannot save \"{}\" ({}); the previous file is kept", path,
                   lock.error());
        return false;
    }
    // A save that could not be read may still hold the player's scores: never write over it.
    std::optional<UserData> stored;
    if (!keepAside_) stored = ReadStored(path, &keepAside_);
    if (keepAside_) {
        if (!KeepAside(path)) return false;
        keepAside_ = false;
    }
    const UserData mine = SaveData(UserData{});
    const UserData merged = stored ? MergeSaves(*stored, mine, base_.value_or(*stored)) : mine;
    std::string error;
    if (!Files::WriteAtomic(path, UserDataFormat::Encode(merged), &error, Files::Sync::LATER)) {
        Log::Error("GameData: cannot save \"{}\" ({}); the previous file is kept", path, error);
        return false;
    }
    LoadData(merged);
    base_ = merged;
    return true;
}

bool GameData::FlushSave() {
    return DiskSync::Flush();
}

void GameData::Load() {
    const std::string path = SavePath();
    keepAside_ = false;
    base_.reset();
    FileLock lock(LockPath());
    // At start, and under the lock, so that no other instance is between a write and its
    // rename: what killed writers left behind goes.
    if (lock.locked()) {
        if (int n = Files::RemoveStaleTemporaries(DataFolder::Path(), kStaleTemporarySeconds))
            Log::Info("GameData: removed {} temporary file{} left by an earlier run", n,
                      n == 1 ? "" : "s");
    }
    std::optional<UserData> data = ReadStored(path, &keepAside_);
    if (data) LoadData(*data);
    if (!keepAside_) base_ = SaveData(UserData{});
    // In the browser another tab may have stored newer data by the time a copy is kept.
    BrowserStorage::SetMerge(path, MergeWithStored);
}

void GameData::Refresh() {
    // Nothing readable stored at the last look: the next save settles it.
    if (keepAside_ || !base_) return;
    // No lock: the file is only ever replaced whole, by a rename.
    std::optional<UserData> stored = ReadStored(SavePath(), &keepAside_);
    if (!stored) return;
    LoadData(MergeSaves(*stored, SaveData(UserData{}), *base_));
    // What is stored is what the next save merges with; the changes made here since the last
    // save are still the difference between the fields and it.
    base_ = *stored;
}

std::optional<std::string> GameData::MergeWithStored(std::string_view stored) {
    std::optional<UserData> data = UserDataFormat::Decode(stored);
    if (!data) return std::nullopt;
    const UserData merged = MergeSaves(*data, SaveData(UserData{}), base_.value_or(*data));
    LoadData(merged);
    base_ = merged;
    return UserDataFormat::Encode(merged);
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
    // Another instance may have stored a better one meanwhile; the save took it.
    return highScore == scoreToCheck;
}

bool GameData::CheckHardHighScore(int scoreToCheck) {
    if (scoreToCheck <= highScoreHard) return false;
    highScoreHard = scoreToCheck;
    Save();
    return highScoreHard == scoreToCheck;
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
