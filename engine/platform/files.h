#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Small file helpers. Failures return an empty result or false; the caller logs.
namespace Files {

bool Exists(const std::string& path);
/// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadAll(const std::string& path);
/// A whole file mapped read-only into memory, for large reads that are decoded once (songs).
/// Empty when the file cannot be opened or is empty.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool ok() const { return data_ != nullptr; }
    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

  private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

/// Writes `bytes` to a temporary file in the same folder, flushes it to disk and renames it
/// over `path`, so a crash or a full disk never leaves a half-written file. On failure the old
/// file is untouched and `error` (when given) says why.
bool WriteAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);
/// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolder(const std::string& path);
/// Joins a folder and a file name with one '/'.
std::string Join(const std::string& folder, const std::string& name);

}  // namespace Files
