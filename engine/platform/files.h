#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// Small file helpers. Failures return an empty result or false; the caller logs.
namespace Files {

bool Exists(const std::string& path);
/// The default cap of `ReadAll`: no file the game reads whole comes near it.
inline constexpr size_t kMaxReadBytes = size_t{256} << 20;
/// The whole file, or nothing when it cannot be read. Only regular files are read (a folder,
/// a FIFO or a device is refused without blocking), and only up to `maxBytes`; `error`
/// (when given) says why nothing was read.
std::optional<std::string> ReadAll(const std::string& path, size_t maxBytes = kMaxReadBytes,
                                   std::string* error = nullptr);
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

/// Writes `bytes` to a temporary file of its own in the same folder, flushes it to disk and
/// renames it over `path`, so a crash, a full disk or another writer never leaves a
/// half-written file (concurrent writers: the last rename wins). Only a regular file or a new
/// path is replaced that way; a device, a FIFO or a pipe (`/dev/null`, `/dev/stdout`) is written
/// in place, never replaced, and a folder is refused. A symbolic link is written through: the
/// file it leads to is replaced and the link stays. On failure the old file is untouched and
/// `error` (when given) says why. With `Sync::LATER` the file is in place, whole, when this
/// returns, and its flush to the disk is left to `DiskSync` (a frame that saves does not wait for
/// the disk); a power cut before that flush may lose the newest content (ext4 and btrfs still write
/// a file that replaces another by rename before the rename), never a crash of the program.
enum class Sync { NOW, LATER };
bool WriteAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                 Sync sync = Sync::NOW);
/// Renames `path` to the first free name of "PATH.bak", "PATH.bak2", ... "PATH.bak99", so that a
/// file that could not be read is never written over and no copy kept earlier is replaced.
/// `backup` gets the name used; true with an empty one when the file was gone already. False
/// when every name is taken or the rename fails; `error` then says why.
bool KeepAside(const std::string& path, std::string* backup, std::string* error);
/// Removes the temporary files ("NAME.tmp-XXXXXX") that `WriteAtomic` leaves in `folder` when a
/// writer is killed: regular files of this user, unchanged for `minAgeSeconds` (longer than
/// any running writer holds one). Returns how many went.
int RemoveStaleTemporaries(const std::string& folder, double minAgeSeconds);
/// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolder(const std::string& path);
/// Joins a folder and a file name with one '/'.
std::string Join(const std::string& folder, const std::string& name);

}  // namespace Files
