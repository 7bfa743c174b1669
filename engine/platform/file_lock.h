#pragma once

#include <string>

/// An exclusive `flock` on a lock file, held for the object's life, so that instances of the
/// game sharing one data folder take turns at a read, merge and write of the same file. The
/// lock file is created when missing and never removed (removing it would let two writers
/// lock two different files). A lock another process holds is waited for up to `kWaitMs`; a
/// process stopped while holding it then costs a failed save, never a frame that hangs.
class FileLock {
  public:
    static constexpr int kWaitMs = 2000;

    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    /// Why the lock was not taken; empty when it was.
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};
