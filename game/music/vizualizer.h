#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class AudioAnalyzer;
class GameObject;
class Vizual;

/// Drives a list of nodes from a spectrum analyser's band levels. Each node keeps a level that
/// jumps up with its band at once and, while the band stays below it, falls by a step that
/// starts at 0.005 and grows by a fifth every 60th of a second (not per second), in real time. With
/// more nodes than bands, consecutive nodes share a band.
class Vizualizer : public Component {
  public:
    static constexpr float startStep = 0.005f;
    static constexpr float stepGrowth = 1.2f;

    /// The object carrying the `AudioAnalyzer`; while unset the visualiser does nothing.
    Ref<GameObject> musicObj;
    Ref<AudioAnalyzer> analyzer;
    float fxMultiplier = 1;
    /// The nodes, from the lowest band.
    std::vector<Ref<Vizual>> nodes;
    std::vector<float> nodesBuffer;
    std::vector<float> nodesBuffDecrease;
    bool bandsLoaded = false;
    /// The analyser's band levels, fetched again every frame.
    std::vector<float> freqBandVals;

    /// Finds the analyser on `musicObj`, takes its bands and rebuilds the buffers.
    void loadBands();
    /// One level (0) and one fall step (0.005) per node.
    void buildNodesList();
    void initiate();
    /// Fetches the bands again and runs one cycle.
    void runViz();

    const std::vector<float>& getFreqBandVals() const { return freqBandVals; }
    const std::vector<Ref<Vizual>>& getMainNodes();
    const std::vector<float>& getBufferNodes();
    const std::vector<float>& getBuffDecreaseNodes();

    void OnEnable() override;
    void Update() override;

  protected:
    void Cycle();

  private:
    void RebuildIfMissing();
    bool reportedNoAnalyzer_ = false;
};

/// The same driver, loaded before its first frame and run every frame without the base's
/// checks of `musicObj` and of the loaded bands.
class VizualizerColor : public Vizualizer {
  public:
    void Start() override;
    void Update() override { runViz(); }
};
