#include "content/demo/engine_demo.h"

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace content {
namespace {

/// What the demo did, for the run report.
struct DemoStats {
    static inline int spawned = 0;
    static inline int destroyed = 0;
    static inline int sequenceSteps = 0;
    static inline float loadProgressMax = 0;
    static inline bool loadDone = false;
    static inline int keeperFrames = 0;
    static inline int orbsFollowingOwnCore = 0;
};

/// Turns its object every frame.
class Spinner : public Component {
  public:
    float degreesPerSecond = 90;
    void Update() override { transform()->Rotate({0, degreesPerSecond * Time::deltaTime, 0}); }
};

/// A template part that refers to its own child; copies must refer to their own child.
class Orb : public Component {
  public:
    Ref<Transform> core;
    void Start() override {
        if (core && core->IsChildOf(transform())) ++DemoStats::orbsFollowingOwnCore;
    }
};

/// Survives the load of the second scene and counts the frames it lives through.
class Keeper : public Component {
  public:
    void Awake() override { DontDestroyOnLoad(gameObject()); }
    void Update() override { ++DemoStats::keeperFrames; }
};

/// Runs the demo's script as one timed sequence.
class Director : public Component {
  public:
    Ref<GameObject> orbTemplate;
    std::string nextScene = "EngineDemoSecond";

    void Start() override { StartSequence(Script()); }

  private:
    Sequence Script() {
        std::vector<Ref<GameObject>> orbs;
        co_await Seconds(0.5f);
        ++DemoStats::sequenceSteps;
        for (int i = 0; i < 3; ++i) {
            orbs.emplace_back(
                Instantiate(orbTemplate.get(), {i * 1.5f - 1.5f, 1, 0}, Quaternion::identity()));
            ++DemoStats::spawned;
        }
        co_await Seconds(0.5f);
        ++DemoStats::sequenceSteps;
        Destroy(orbs.front().get());
        ++DemoStats::destroyed;
        co_await NextFrame();
        ++DemoStats::sequenceSteps;
        auto op = SceneManager::LoadSceneAsync(nextScene);
        while (!op->isDone && !op->failed) {
            DemoStats::loadProgressMax = std::max(DemoStats::loadProgressMax, op->progress);
            co_await NextFrame();
        }
        // Not reached: the load replaces this scene, which stops the sequence.
    }
};

/// In the second scene: notes that the load completed.
class Arrival : public Component {
  public:
    void Start() override {
        DemoStats::loadDone = true;
        Log::Info("EngineDemo: arrived in \"{}\"", SceneManager::GetActiveScene().name);
    }
};

void BuildEngineDemo() {
    // Objects
    GameObject* director = GameObject::Create("Director");
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* orb = GameObject::CreateTemplate("Orb");
    GameObject* orbCore = GameObject::CreateTemplate("Core");
    for (int i = 0; i < 5; ++i) {
        GameObject* box = GameObject::Create("Spinner");
        box->transform()->localPosition = {i * 1.2f - 2.4f, 0, 4};
        box->AddComponent<Spinner>()->degreesPerSecond = 45.0f * float(i + 1);
    }

    // Components, values and references
    orbCore->transform()->SetParent(orb->transform());
    orb->AddComponent<Orb>()->core = orbCore->transform();
    orb->AddComponent<Spinner>();
    keeper->AddComponent<Keeper>();
    director->AddComponent<Director>()->orbTemplate = orb;
}

void BuildEngineDemoSecond() {
    GameObject* arrival = GameObject::Create("Arrival");
    arrival->AddComponent<Arrival>();
    GameObject::Create("Spinner")->AddComponent<Spinner>();
}

}  // namespace

void RegisterEngineDemo() {
    SceneManager::Register("EngineDemo", BuildEngineDemo);
    SceneManager::Register("EngineDemoSecond", BuildEngineDemoSecond);
}

void FillEngineDemoReport(std::map<std::string, double>& values) {
    values["demoSpawned"] = DemoStats::spawned;
    values["demoDestroyed"] = DemoStats::destroyed;
    values["demoSequenceSteps"] = DemoStats::sequenceSteps;
    values["demoLoadProgressMax"] = DemoStats::loadProgressMax;
    values["demoLoadDone"] = DemoStats::loadDone ? 1 : 0;
    values["demoKeeperFrames"] = DemoStats::keeperFrames;
    values["demoOrbsWithOwnCore"] = DemoStats::orbsFollowingOwnCore;
}

}  // namespace content
