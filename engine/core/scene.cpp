#include "engine/core/scene.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

std::map<std::string, SceneManager::BuildFn>& Registry() {
    static std::map<std::string, SceneManager::BuildFn> registry;
    return registry;
}

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    return Engine::Current().RootsOf(handle);
}

bool Scene::isLoaded() const {
    return handle == Engine::Current().activeScene().handle || handle == Engine::kKeptSceneHandle;
}

void SceneManager::Register(const std::string& name, BuildFn build) {
    Registry()[name] = std::move(build);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Registry().count(name) > 0;
}

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> names;
    for (const auto& [name, fn] : Registry())
        names.push_back(name);
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    Engine::Current().RequestLoad(name, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    Engine::Current().RequestLoad(name, op);
    return op;
}

Scene& SceneManager::GetActiveScene() {
    return Engine::Current().activeScene();
}

void SceneManager::Build(const std::string& name) {
    auto it = Registry().find(name);
    if (it != Registry().end() && it->second) it->second();
}
