#include "engine/core/scene.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace {

// An asynchronous load takes a fixed number of loading frames, so that runs with fixed frame
// times (headless) play out the same whatever the machine: three without load work, as many as
// a window shows in 0.2 s with it. Each loading frame waits up to 2.5 ms for the loader; the last
// one waits for all of it, which only takes long when the work outlasts those waits. The next
// frame activates the scene and does nothing else.
constexpr int kAsyncLoadFrames = 3;
constexpr int kAsyncWorkLoadFrames = 12;
// The part of an asynchronous load's progress bar that its wait at the gate fills.
constexpr float kGateProgress = 0.45f;
constexpr std::chrono::microseconds kLoadFrameWait{2500};

struct SceneEntry {
    SceneManager::BuildFn build;
    SceneManager::PrepareFn prepare;
};

std::map<std::string, SceneEntry>& Registry() {
    static std::map<std::string, SceneEntry> registry;
    return registry;
}

SceneManager::LoadGate& Gate() {
    static SceneManager::LoadGate gate;
    return gate;
}

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    return EngineInternal::RootsOf(handle);
}

bool Scene::isLoaded() const {
    return handle == Engine::Current().activeScene().handle || handle == Engine::kKeptSceneHandle;
}

void SceneManager::Register(const std::string& name, BuildFn build) {
    Registry()[name].build = std::move(build);
}

void SceneManager::SetLoadWork(const std::string& name, PrepareFn prepare) {
    Registry()[name].prepare = std::move(prepare);
}

void SceneManager::SetLoadGate(LoadGate ready) {
    Gate() = std::move(ready);
}

float SceneManager::LoadReadiness(const std::string& name) {
    return Gate() ? std::clamp(Gate()(name), 0.0f, 1.0f) : 1.0f;
}

bool SceneManager::IsRegistered(const std::string& name) {
    auto it = Registry().find(name);
    return it != Registry().end() && it->second.build;
}

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Registry())
        if (entry.build) names.push_back(name);
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    EngineInternal::RequestLoad(name, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    EngineInternal::RequestLoad(name, op);
    return op;
}

Scene& SceneManager::GetActiveScene() {
    return Engine::Current().activeScene();
}

void SceneManager::Build(const std::string& name) {
    auto it = Registry().find(name);
    if (it != Registry().end() && it->second.build) it->second.build();
}

std::vector<LoadTask> SceneManager::PrepareLoad(const std::string& name) {
    auto it = Registry().find(name);
    if (it == Registry().end() || !it->second.prepare) return {};
    return it->second.prepare();
}

// ---- the engine's scene loading ----

void Engine::RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op) {
    if (!SceneManager::IsRegistered(name)) {
        Log::Error("Scene: \"{}\" is not a registered scene; nothing was loaded", name);
        if (op) op->failed = true;
        return;
    }
    // A load still pending is dropped (its finish steps never run); its loader threads end
    // the task in hand first.
    pendingLoad_ = std::make_unique<PendingLoad>(PendingLoad{name, std::move(op), 0, 0, nullptr});
}

void Engine::RunPendingLoad() {
    if (!pendingLoad_) return;
    PendingLoad& load = *pendingLoad_;
    if (!load.loader) {
        const float readiness = SceneManager::LoadReadiness(load.name);
        if (readiness < 1) {
            if (load.op) {
                load.gateProgress = kGateProgress;
                load.op->progress = std::max(load.op->progress, kGateProgress * readiness);
            }
            return;
        }
        // Prepared here rather than at the request, so that whatever the frame set up for the
        // new scene (a chosen song) is settled.
        load.loader = std::make_unique<SceneLoader>(SceneManager::PrepareLoad(load.name));
        if (load.op) load.loader->Start();
    }
    if (load.op) {
        const int frames = load.loader->hasWork() ? kAsyncWorkLoadFrames : kAsyncLoadFrames;
        if (load.framesWaited < frames) {
            ++load.framesWaited;
            if (load.framesWaited < frames)
                load.loader->WaitFor(kLoadFrameWait);
            else
                load.loader->Wait();
            const float share = static_cast<float>(load.framesWaited) / static_cast<float>(frames);
            load.op->progress = load.gateProgress + (0.9f - load.gateProgress) *
                                                        std::min(share, load.loader->fraction());
            return;
        }
    }
    std::unique_ptr<PendingLoad> done = std::move(pendingLoad_);
    done->loader->Finish();
    ReplaceScene(done->name);
    if (done->op) {
        done->op->progress = 1.0f;
        done->op->isDone = true;
    }
}

bool Engine::LoadFirstScene(const std::string& name) {
    if (!SceneManager::IsRegistered(name)) {
        Log::Error("Scene: \"{}\" is not a registered scene; nothing was loaded", name);
        return false;
    }
    SceneLoader loader(SceneManager::PrepareLoad(name));
    loader.Finish();
    ReplaceScene(name);
    return true;
}

void Engine::ReplaceScene(const std::string& name) {
    std::vector<GameObject*> doomed;
    for (const auto& o : objects_)
        if (o && !o->transform_->parent_ && o->sceneHandle_ == activeScene_.handle)
            doomed.push_back(o.get());
    DestroyNow(std::move(doomed));
    FlushDestroyed();

    activeScene_.name = name;
    activeScene_.handle = nextSceneHandle_++;
    SuspendActivation();
    SceneManager::Build(name);
    ResumeActivation();
    CompactLists();
}
