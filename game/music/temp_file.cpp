/*
 * Writes through a uniquely named sibling file and swaps it in at the end, so readers of `path`
 * see the old content or the complete new one. Callers check `ok`, write, then call `Commit`.
 */
#include "game/music/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

TempFile::TempFile(std::string path) : path_(std::move(path)), tmp_(path_ + ".tmp-XXXXXX") {
    // Fills in the X's inside `tmp_` itself, which later calls use as the real name.
    fd_ = ::mkostemp(tmp_.data(), O_CLOEXEC);
    // `mkostemp` creates the file readable by its owner only, and the rename would keep that mode.
    if (fd_ >= 0) ::fchmod(fd_, 0644);
}

TempFile::~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(tmp_.c_str());
}

namespace {

// A few milliseconds of writing to a disk.
constexpr size_t kSyncBytes = size_t(4) << 20;

}  // namespace

bool TempFile::Write(const void* data, size_t size) {
    unsynced_ += size;
    if (unsynced_ >= kSyncBytes) {
        unsynced_ = 0;
        // EINVAL means the descriptor does not support syncing, which is no write error.
        if (::fdatasync(fd_) != 0 && errno != EINVAL) return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool TempFile::WriteAt(const void* data, size_t size, off_t at) {
    return ::pwrite(fd_, data, size, at) == ssize_t(size);
}

bool TempFile::Commit() {
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        fd_ = -1;
        return false;
    }
    fd_ = -1;
    // Renamed only after the sync, so the final name never points at data still unwritten.
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) return false;
    committed_ = true;
    return true;
}
