#include "engine/platform/disk_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/log.h"

namespace DiskSync {

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<std::string> waiting;  // in the order handed over, each path once
    bool syncing = false;             // a thread runs
    bool failed = false;              // since the last Flush
    bool exitFlush = false;           // registered with atexit
};

// Never destroyed: the thread may still be finishing while the program's statics go.
State& Shared() {
    static State* state = new State;
    return *state;
}

// Flushes the file and then its folder, which holds the rename that put it in place.
bool SyncFile(const std::string& path, std::string* error) {
    auto sync = [&](const std::string& name, int flags) {
        int fd = ::open(name.c_str(), flags | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            *error = std::strerror(errno);
            if (fd >= 0) ::close(fd);
            return false;
        }
        ::close(fd);
        return true;
    };
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return sync(path, O_RDONLY) && sync(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
}

void SyncWaiting() {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    while (!s.waiting.empty()) {
        std::string path = std::move(s.waiting.front());
        s.waiting.pop_front();
        lock.unlock();
        std::string error;
        const bool ok = SyncFile(path, &error);
        if (!ok) Log::Error("DiskSync: cannot flush \"{}\" to the disk ({})", path, error);
        lock.lock();
        if (!ok) s.failed = true;
    }
    s.syncing = false;
    s.done.notify_all();
}

void FlushAtExit() {
    Flush();
}

}  // namespace

void Later(std::string path) {
    State& s = Shared();
    {
        std::lock_guard lock(s.mutex);
        if (std::find(s.waiting.begin(), s.waiting.end(), path) == s.waiting.end())
            s.waiting.push_back(std::move(path));
        if (s.syncing) return;  // the running thread takes it next
        s.syncing = true;
        if (!s.exitFlush) s.exitFlush = std::atexit(FlushAtExit) == 0;
        try {
            std::thread(SyncWaiting).detach();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: flush here.
        }
    }
    SyncWaiting();
}

bool Flush() {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    s.done.wait(lock, [&] { return !s.syncing; });
    const bool ok = !s.failed;
    s.failed = false;
    return ok;
}

}  // namespace DiskSync
