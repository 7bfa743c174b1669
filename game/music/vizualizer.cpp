/*
 * Copies the analyser's band levels each frame and turns them into smoothed levels, one per node,
 * passed to `visualize`. `loadBands` must find the analyser first, and `Update` retries it until
 * it does. `nodes`, `nodesBuffer` and `nodesBuffDecrease` run in parallel by index, so the buffers
 * are rebuilt whenever their sizes differ.
 */
#include "game/music/vizualizer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/music/audio_analyzer.h"
#include "game/music/vizual.h"

void Vizualizer::buildNodesList() {
    nodesBuffer.assign(nodes.size(), 0.0f);
    nodesBuffDecrease.assign(nodes.size(), startStep);
}

void Vizualizer::loadBands() {
    analyzer = musicObj ? musicObj->GetComponent<AudioAnalyzer>() : nullptr;
    if (!analyzer) {
        // The search is repeated every frame while it fails, so the error is logged once.
        if (!reportedNoAnalyzer_)
            Log::Error("Vizualizer: \"{}\" needs a musicObj that carries an AudioAnalyzer", name());
        reportedNoAnalyzer_ = true;
        return;
    }
    freqBandVals = analyzer->freqBands;
    buildNodesList();
    bandsLoaded = true;
}

void Vizualizer::initiate() {
    // Sizes the buffers even when `loadBands` returns early for want of an analyser.
    buildNodesList();
    loadBands();
}

void Vizualizer::runViz() {
    if (!analyzer) return;
    freqBandVals = analyzer->freqBands;
    Cycle();
}

void Vizualizer::Cycle() {
    const size_t n = nodes.size(), b = freqBandVals.size();
    if (b == 0) return;
    // `nodes` is public and may have changed length; a rebuild restarts every level at 0.
    if (nodesBuffer.size() != n || nodesBuffDecrease.size() != n) buildNodesList();
    // 64 nodes on 8 bands give 8 per band. 20 nodes on 8 bands give 2, so the bands run out after
    // 16 nodes and the last four are skipped.
    const size_t perBand = n > b ? n / b : 1;
    const float steps = Time::unscaledFrameSteps;
    const float growth = Time::StepFactor(stepGrowth, steps);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        // Node counts that are neither at most the band count nor a multiple of it would run
        // past the last band; those nodes are left alone.
        if (k >= b) break;
        const float v = freqBandVals[k] * fxMultiplier;
        float& level = nodesBuffer[i];
        float& step = nodesBuffDecrease[i];
        if (v > level) {
            level = v;
            step = startStep;
        }
        // At one step a frame, a level of 0.5 over a silent band falls to 0.495, 0.489, then
        // 0.4818. A fall may overshoot the band; the next frame then lifts the level back and
        // resets the step.
        if (v < level) {
            level -= step * steps;
            step *= growth;
        }
        // An empty slot still counts towards its band, so the nodes after it keep theirs.
        if (nodes[i]) nodes[i]->visualize(level);
        if ((i + 1) % perBand == 0) ++k;
    }
}

void Vizualizer::RebuildIfMissing() {
    if (nodes.empty() || nodesBuffer.size() != nodes.size()) buildNodesList();
}

const std::vector<Ref<Vizual>>& Vizualizer::getMainNodes() {
    RebuildIfMissing();
    return nodes;
}

const std::vector<float>& Vizualizer::getBufferNodes() {
    RebuildIfMissing();
    return nodesBuffer;
}

const std::vector<float>& Vizualizer::getBuffDecreaseNodes() {
    RebuildIfMissing();
    return nodesBuffDecrease;
}

void Vizualizer::OnEnable() {
    if (musicObj) initiate();
}

void Vizualizer::Update() {
    if (!musicObj) return;
    if (!bandsLoaded) loadBands();
    if (bandsLoaded) runViz();
}

void VizualizerColor::Start() {
    buildNodesList();
    loadBands();
}
