#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// What the analysis found in a song: a steady grid of beats and bars that fits it best, and
/// the beats as they were heard. Times are seconds from the song's first sample.
struct BeatAnalysis {
    /// Beats per minute of the grid; 0 when no beat was found (silence, or too short).
    double bpm = 0;
    /// The grid's first beat at or after 0.
    double firstBeatSeconds = 0;
    int beatsPerBar = 4;
    /// The grid's first bar line at or after 0 (one of the grid's beats).
    double downbeatSeconds = 0;
    /// The beats tracked through the song; they follow a drifting tempo, the grid does not.
    std::vector<double> beats;
    double seconds = 0;
    /// Share of the tracked beats within 50 ms of the grid (1 for a steady tempo).
    double fit = 0;
};

/// Finds the beat of a song fed to it in pieces, so that a long song is never held whole:
/// only its onset envelope (100 values a second) is kept. Uses the engine's spectrum, so
/// main thread only.
class BeatAnalyser {
  public:
    /// `rate` in Hz (1000 .. 384000), `channels` 1 or 2.
    BeatAnalyser(int rate, int channels);

    ~BeatAnalyser();
    BeatAnalyser(BeatAnalyser&&) noexcept;
    BeatAnalyser& operator=(BeatAnalyser&&) noexcept;

    /// Interleaved samples, any number of frames at a time.
    void Push(std::span<const float> interleaved);
    /// Analyses what was pushed, a few milliseconds of the work a call, so that a caller can
    /// spread it over frames; true once it is done. Push nothing after the first call.
    bool FinishStep();
    /// The analysis: `FinishStep` to its end.
    BeatAnalysis Finish();

    /// Seconds pushed so far.
    double seconds() const { return double(framesPushed_) / rate_; }

  private:
    void Frame(const float* window);

    int rate_;
    int channels_;
    int hop_;
    int bins_;
    long long framesPushed_ = 0;
    std::vector<float> pending_;  // mono samples not yet past a whole window
    size_t pendingStart_ = 0;
    std::vector<int> bandEdges_;  // in spectrum bins; band b is [edges[b], edges[b + 1])
    int lowBands_ = 0;            // bands below the bass limit
    std::vector<float> previous_, magnitudes_;
    float previousBass_ = 0;
    std::vector<float> onset_, lowOnset_;  // one value a hop
    // The bands' rises weighted by the square root of their width in bins, so that the highs
    // count for more than in `onset_`: one value a hop, for the tempo (and the beats where
    // `flatOnset_` puts the kicks between them).
    std::vector<float> wideOnset_;
    std::vector<float> bandWeights_;
    // The bands' rises weighted by their width, each bin alike (a plain spectral flux): the
    // highs count for more still, for where the beats fall.
    std::vector<float> flatOnset_;
    // Each band's level, summed over kLevelHops hops: what the harmony does, for the bars.
    std::vector<float> levels_, levelSum_;
    int levelHops_ = 0;
    struct Finishing;
    std::unique_ptr<Finishing> finishing_;
    std::optional<BeatAnalysis> result_;
};

/// The analysis as one JSON object: bpm, firstBeatSeconds, beatsPerBar, downbeatSeconds, beats,
/// seconds, fit.
std::string BeatAnalysisJson(const BeatAnalysis& analysis);
