#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/scene.h"

/// Runs the work of a scene's load tasks off the main thread, on up to three loader threads
/// (independent tasks, such as songs, decode side by side), and counts what is done. The
/// tasks' finish steps run on the main thread, once all the work is done.
class SceneLoader {
  public:
    explicit SceneLoader(std::vector<LoadTask> tasks);
    /// Waits for the task in hand; tasks not begun are dropped.
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    /// Starts the loader threads (none when there is no work).
    void Start();
    /// Runs the remaining work on this thread too and returns when all of it is done.
    void RunToEnd();
    bool hasWork() const { return !tasks_.empty(); }
    bool done() const { return finished_.load(std::memory_order_acquire) == tasks_.size(); }
    /// Waits up to `limit` for the work to be done; true when it is.
    bool WaitFor(std::chrono::microseconds limit);
    /// Waits until the work is done (the loader threads do what is left).
    void Wait();
    /// The share of the tasks whose work is done, 0 to 1 (1 without tasks).
    float fraction() const;
    /// Runs every finish step in task order, on the calling (main) thread; waits first.
    void Finish();

  private:
    void Drain();
    /// Runs the next task not yet taken; false when none is left.
    bool RunNext();
    void Join();

    std::vector<LoadTask> tasks_;
    std::atomic<size_t> next_{0};
    std::atomic<size_t> finished_{0};
    std::mutex mutex_;
    std::condition_variable taskDone_;
    std::vector<std::thread> threads_;
};
