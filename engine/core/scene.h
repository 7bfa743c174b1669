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

/// Progress of an asynchronous scene load. `progress` rises to at most 0.9 while the load runs;
/// it reads 1 and `isDone` turns true in the frame the new scene has replaced the old one.
/// A load that could not start (unknown name) has `failed` set and never finishes.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

/// Scene registry and loading.
class SceneManager {
  public:
    using BuildFn = std::function<void()>;
    /// Registers a scene under `name`; `build` creates its objects. Registering a name again
    /// replaces the builder.
    static void Register(const std::string& name, BuildFn build);
    static bool IsRegistered(const std::string& name);
    static std::vector<std::string> RegisteredNames();

    /// Replaces the active scene at the end of this frame. Unknown names are logged and
    /// nothing is loaded.
    static void LoadScene(const std::string& name);
    /// Loads over several frames; the returned operation reports progress (never null).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();

    /// Runs the builder of a registered scene (the engine calls this while it loads).
    static void Build(const std::string& name);
};
