#pragma once

// Engine-internal: keeps the streams of playing voices read ahead of the mixer.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ClipStream;

class StreamFiller {
  public:
    StreamFiller() = default;
    ~StreamFiller();
    StreamFiller(const StreamFiller&) = delete;
    StreamFiller& operator=(const StreamFiller&) = delete;

    // ---- main thread ----

    void Add(std::shared_ptr<ClipStream> stream);
    void Remove(const ClipStream* stream);
    /// With the device backend: a thread fills the streams every few milliseconds from now on.
    void StartThread();
    /// Logs, once per stream, a file that could not be read while it played.
    void ReportFailures();

    // ---- the filling thread, or the main thread when there is none ----

    void FillAll();

  private:
    void Run();

    std::mutex mutex_;
    std::vector<std::shared_ptr<ClipStream>> streams_;
    std::vector<const ClipStream*> reported_;            // main thread
    std::vector<std::shared_ptr<ClipStream>> snapshot_;  // filling side
    std::condition_variable wake_;
    bool stop_ = false;  // guarded by mutex_
    std::thread thread_;
};
