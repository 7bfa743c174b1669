#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/user_data.h"

/// The player's lasting data. The fields are class-wide so every part of the game reads them
/// directly; the component itself is the single instance that loads the save file once and
/// survives every scene load. The first scene must hold one: a save before the first load
/// would write the defaults over the stored scores.
class GameData : public Component {
  public:
    /// Sound settings carried by the component; nothing reads or saves them.
    struct SoundData {
        float sfxVol = 0.75f;
        float musicVol = 0.75f;
        bool vibrateOn = false;
        bool muteOn = false;
    };

    // Saved.
    static inline int highScore = 0;
    static inline int highScoreHard = 0;
    static inline bool adsOn = true;
    static inline int adsCounter = 0;
    static inline bool songModeOn = true;
    static inline int songNum = 0;
    static inline std::optional<UserData::StringArray> boughtItems;
    // Not saved.
    static inline std::string home = "Home";

    SoundData soundData;

    /// The live singleton, or null before the first one wakes (or after it is destroyed).
    /// Do not keep the pointer across frames.
    static GameData* Instance() { return instance_.get(); }

    /// "playerInfo.dat" in the data folder.
    static std::string SavePath();
    /// Stores the saved fields merged with what the file holds now (`MergeSaves`: another
    /// instance on the same folder may have saved since), all under a lock on
    /// "playerInfo.dat.lock", and takes the merged values into the fields. The file is
    /// replaced through a temporary file, so a failed write keeps the previous one. A file
    /// that cannot be read or is damaged is first kept aside as "playerInfo.dat.bak" (one log
    /// line); when that fails nothing is written and the result is false. A failure is logged
    /// and noted in `StorageStatus`; false then. The file is whole and in place when this
    /// returns; its flush to the disk runs on the engine's disk thread, so the frame never
    /// waits for the disk.
    static bool Save();
    /// Waits until every save so far is flushed to the disk; false when a flush failed since
    /// the last call.
    static bool FlushSave();
    /// Reads the save file into the fields. Missing or empty file: nothing changes. A file that
    /// cannot be read or is not a readable record is logged, leaves the fields as they were
    /// and is kept aside by the next `Save`. Under the save's lock it first removes the
    /// temporary files that killed writers left in the data folder.
    static void Load();
    /// Takes into the fields what another instance on the same folder stored since this one
    /// last read or wrote the file (merged as `Save` does), without writing; the menus call it
    /// so that the scores they show follow the file.
    static void Refresh();
    /// Copies the saved fields into `data` and returns it.
    static UserData SaveData(UserData data);
    static void LoadData(const UserData& data);
    /// When `scoreToCheck` beats `highScore`: stores it and saves at once; true unless the save
    /// found a better score stored by another instance.
    static bool CheckHighScore(int scoreToCheck);
    static bool CheckHardHighScore(int scoreToCheck);

    /// Becomes the instance (kept across loads, then loads the file), or destroys its own
    /// object when a live instance exists.
    void CreateSingleton();

    void Awake() override { CreateSingleton(); }

  private:
    static std::string LockPath();
    static bool KeepAside(const std::string& path);
    static bool SaveLocked();
    /// The stored record; nothing when the file is missing, empty or (`unreadable`, logged)
    /// cannot be read.
    static std::optional<UserData> ReadStored(const std::string& path, bool* unreadable);
    /// The browser's copy: the fields merged with what its storage holds (nothing when that
    /// is no readable record), taken into the fields as a save does.
    static std::optional<std::string> MergeWithStored(std::string_view stored);

    static inline Ref<GameData> instance_;
    static inline bool keepAside_ = false;
    /// What this instance last read from or wrote to the file; nothing before the first.
    static inline std::optional<UserData> base_;
};
