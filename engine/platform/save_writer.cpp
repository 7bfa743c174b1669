#include "engine/platform/save_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace SaveWriter {

namespace {

struct Waiting {
    std::string path;
    std::string bytes;
    std::string who;
};

struct State {
    std::mutex mutex;
    std::condition_variable done;
    // In the order handed over; one entry a path, holding its newest content not yet started.
    std::deque<Waiting> waiting;
    bool writing = false;    // a writer thread runs
    bool failed = false;     // since the last Flush
    bool exitFlush = false;  // registered with atexit
};

// Never destroyed: a writer thread may still be finishing while the program's statics go.
State& Shared() {
    static State* state = new State;
    return *state;
}

// Runs until nothing waits. A thread only lives while there is work, so a process that forks
// while idle (as tests do) leaves no writer behind in the child.
void WriteWaiting() {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    while (!s.waiting.empty()) {
        Waiting job = std::move(s.waiting.front());
        s.waiting.pop_front();
        lock.unlock();
        std::string error;
        bool ok = Files::WriteAtomic(job.path, job.bytes, &error);
        if (!ok)
            Log::Error("{}: cannot save \"{}\" ({}); the previous file is kept", job.who, job.path,
                       error);
        lock.lock();
        if (!ok) s.failed = true;
    }
    s.writing = false;
    s.done.notify_all();
}

void FlushAtExit() {
    Flush();
}

}  // namespace

void Write(std::string path, std::string bytes, std::string who) {
    State& s = Shared();
    {
        std::lock_guard lock(s.mutex);
        auto same = std::find_if(s.waiting.begin(), s.waiting.end(),
                                 [&](const Waiting& w) { return w.path == path; });
        if (same != s.waiting.end())
            *same = Waiting{std::move(path), std::move(bytes), std::move(who)};
        else
            s.waiting.push_back(Waiting{std::move(path), std::move(bytes), std::move(who)});
        if (s.writing) return;  // the running writer takes it next
        s.writing = true;
        if (!s.exitFlush) s.exitFlush = std::atexit(FlushAtExit) == 0;
        try {
            std::thread(WriteWaiting).detach();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: write here rather than lose the save.
        }
    }
    WriteWaiting();
}

bool Flush() {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    s.done.wait(lock, [&] { return !s.writing; });
    bool ok = !s.failed;
    s.failed = false;
    return ok;
}

}  // namespace SaveWriter
