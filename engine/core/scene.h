#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameObject;

/// A loaded scene: a name and the root objects that belong to it.
class Scene {
  public:
    std::string name;
    int handle = 0;
    std::vector<GameObject*> GetRootGameObjects() const;
    bool isLoaded() const;
};

/// Progress of an asynchronous scene load. `progress` rises to at most 0.9 while the load runs
/// (never ahead of the scene's load work); it reads 1 and `isDone` turns true in the frame the
/// new scene has replaced the old one.
/// A load that could not start (unknown name) has `failed` set and never finishes; so does one
/// that a later load request replaced, without `failed`.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

/// A piece of slow data work a scene needs before its first frame: files read and parsed,
/// sounds decoded. `work` runs on one of the engine's loader threads, side by side with other
/// tasks (during an asynchronous load while the old scene plays; a plain load uses the main
/// thread too), so it may touch only data of its own: no objects, no engine state, nothing a
/// running scene or another task reads. It may log. `finish` runs afterwards on the main
/// thread, before the scene is built, and hands the results over; keep it cheap.
struct LoadTask {
    std::function<void()> work;
    std::function<void()> finish;
};

/// Scene registry and loading.
class SceneManager {
  public:
    using BuildFn = std::function<void()>;
    /// Registers a scene under `name`; `build` creates its objects. Registering a name again
    /// replaces the builder.
    static void Register(const std::string& name, BuildFn build);
    static bool IsRegistered(const std::string& name);
    /// Lists the load work still to do for a scene; called on the main thread as its load
    /// begins, so it returns nothing once the data is there.
    using PrepareFn = std::function<std::vector<LoadTask>()>;
    /// Declares the slow data work of scene `name`. An asynchronous load runs it on the loader
    /// thread and activates the scene only once it is done; a plain load runs it at once. The
    /// work is done before the builder runs, either way.
    static void SetLoadWork(const std::string& name, PrepareFn prepare);
    /// `ready(name)` is the share (0-1) of what a load of scene `name` waits for that is
    /// there. Below 1 a requested load waits, before its work is prepared, and the old scene
    /// plays on (the browser holds a game until its songs have been made in the page); an
    /// asynchronous load's progress shows the share meanwhile. An empty gate (the default)
    /// lets every load through.
    using LoadGate = std::function<float(const std::string& name)>;
    static void SetLoadGate(LoadGate ready);
    static float LoadReadiness(const std::string& name);
    static std::vector<std::string> RegisteredNames();

    /// Replaces the active scene at the end of this frame. Unknown names are logged and
    /// nothing is loaded.
    static void LoadScene(const std::string& name);
    /// Loads over several frames; the returned operation reports progress (never null).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();

    /// Runs the builder of a registered scene (the engine calls this while it loads).
    static void Build(const std::string& name);
    /// The load work still to do for `name` (the engine calls this as a load begins).
    static std::vector<LoadTask> PrepareLoad(const std::string& name);
};
