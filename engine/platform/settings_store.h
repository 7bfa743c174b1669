#pragma once

#include <map>
#include <string>
#include <variant>

/// Persistent floats, ints and strings by key, kept in "settings.txt" in the data folder.
/// Every setter saves at once (atomically); a failed save logs one line and keeps the value in
/// memory.
class SettingsStore {
  public:
    static float GetFloat(const std::string& key, float fallback = 0);
    static int GetInt(const std::string& key, int fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool HasKey(const std::string& key);
    static void SetFloat(const std::string& key, float value);
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);

    /// Reads the file of the current data folder (missing file: empty store; bad lines are
    /// skipped, with one log line for the file). A file that cannot be read (no permission,
    /// too big, not a regular file) is logged and kept aside as "settings.txt.bak" by the
    /// next save, which writes nothing when that fails.
    static void Load();
    static bool Save();
    /// Forgets everything in memory (tests).
    static void Clear();

  private:
    using Value = std::variant<float, int, std::string>;
    static std::map<std::string, Value>& Values();
    static void Put(const std::string& key, Value v);

    static inline bool keepAside_ = false;
};
