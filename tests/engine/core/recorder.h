#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

/// Writes "<label>.<Step>" for every lifecycle step into one shared list.
class Recorder : public Component {
  public:
    static inline std::vector<std::string> calls;
    std::string label;
    explicit Recorder(std::string l = "") : label(std::move(l)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* step) { calls.push_back(label + "." + step); }
};

inline Recorder* AddRecorder(GameObject* o, std::string label) {
    // The label goes through the constructor: Awake may run inside AddComponent.
    return o->AddComponent<Recorder>(std::move(label));
}

/// Each test gets a fresh engine with a quiet log.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        Log::SetEcho(false, false);
        Log::Clear();
        Recorder::calls.clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(1.0 / 60.0);
    }
    std::vector<std::string> TakeCalls() {
        auto out = std::move(Recorder::calls);
        Recorder::calls.clear();
        return out;
    }
    Engine engine;
};
