#include "engine/core/scene_loader.h"

#include <algorithm>
#include <utility>

namespace {

// Two tasks side by side (the word lists are the longest); each thread holds one task's buffers
// at a time, so fewer threads means a lower memory peak and a longer load.
constexpr size_t kMaxThreads = 2;

}  // namespace

SceneLoader::SceneLoader(std::vector<LoadTask> tasks) : tasks_(std::move(tasks)) {}

SceneLoader::~SceneLoader() {
    // A dropped load waits only for the task in hand.
    next_.store(tasks_.size());
    Join();
}

void SceneLoader::Start() {
    if (!threads_.empty() || next_.load() >= tasks_.size()) return;
#ifdef __EMSCRIPTEN__
    return;  // a page has one thread: there the work runs in the waits
#endif
    const size_t count = std::min(
        {tasks_.size(), kMaxThreads, size_t(std::max(1u, std::thread::hardware_concurrency()))});
    for (size_t i = 0; i < count; ++i)
        threads_.emplace_back([this] { Drain(); });
}

void SceneLoader::RunToEnd() {
    Start();
    Drain();
    Join();
}

bool SceneLoader::WaitFor(std::chrono::microseconds limit) {
#ifdef __EMSCRIPTEN__
    // Tasks one by one on this thread until the time is up; at least one, so the load moves.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (RunNext() && std::chrono::steady_clock::now() < end) {
    }
    return done();
#endif
    std::unique_lock lock(mutex_);
    return taskDone_.wait_for(lock, limit, [this] { return done(); });
}

void SceneLoader::Wait() {
#ifdef __EMSCRIPTEN__
    Drain();
#endif
    std::unique_lock lock(mutex_);
    taskDone_.wait(lock, [this] { return done(); });
}

float SceneLoader::fraction() const {
    if (tasks_.empty()) return 1.0f;
    return static_cast<float>(finished_.load(std::memory_order_acquire)) /
           static_cast<float>(tasks_.size());
}

void SceneLoader::Finish() {
    RunToEnd();
    for (LoadTask& task : tasks_)
        if (task.finish) task.finish();
    tasks_.clear();
    next_ = 0;
    finished_ = 0;
}

void SceneLoader::Drain() {
    while (RunNext()) {
    }
}

bool SceneLoader::RunNext() {
    // Each task is taken by exactly one thread; its writes are published by the count.
    const size_t i = next_.fetch_add(1);
    if (i >= tasks_.size()) return false;
    if (tasks_[i].work) tasks_[i].work();
    {
        std::lock_guard lock(mutex_);
        finished_.fetch_add(1, std::memory_order_release);
    }
    taskDone_.notify_all();
    return true;
}

void SceneLoader::Join() {
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}
