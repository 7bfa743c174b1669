#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

/// A file written under a temporary name of its own beside `path` and renamed into place by
/// `Commit`; removed unless committed, so that a write cut short leaves nothing behind. What is
/// written goes to the disk every few megabytes, so that a large file's `Commit` (which waits
/// for the disk) does not hold a frame for long.
class TempFile {
  public:
    explicit TempFile(std::string path);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    bool Write(const void* data, size_t size);
    bool WriteAt(const void* data, size_t size, off_t at);
    /// Syncs, closes and renames into place.
    bool Commit();

  private:
    std::string path_, tmp_;
    int fd_ = -1;
    size_t unsynced_ = 0;
    bool committed_ = false;
};
