#include "engine/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

FileLock::FileLock(const std::string& lockPath) {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644);
    const int openError = errno;
    // `flock` needs no write access: a lock file made by another user still serves.
    if (fd < 0 && openError == EACCES)
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        error_ = std::string("cannot open the lock file: ") + std::strerror(openError);
        return;
    }
    // Polled rather than blocking, so that the wait has a bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if ((why != EWOULDBLOCK && why != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            error_ = why == EWOULDBLOCK || why == EINTR
                         ? "another instance held the lock for too long"
                         : std::string("cannot lock: ") + std::strerror(why);
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}
