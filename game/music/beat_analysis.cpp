#include "game/music/beat_analysis.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/audio/spectrum.h"

namespace {

constexpr double kFramesPerSecond = 100;
constexpr double kBassLimitHz = 150;
constexpr double kLowestBandHz = 30;
constexpr double kHighestBandHz = 16000;
constexpr int kBands = 36;
// Tempi a listener taps lie in this range; the search looks a little beyond it so that a
// peak at the edge is still a peak.
constexpr double kMinBpm = 50;
constexpr double kMaxBpm = 220;
// Doubling a reading goes no faster: above it a listener taps every other beat.
constexpr double kMaxHalvedBpm = 180;
// Listeners lean towards this tempo when a song allows two readings (the double/half
// ambiguity), with a spread of this many octaves.
constexpr double kPreferredBpm = 120;
constexpr double kPreferenceOctaves = 0.9;
// A reading 3:2 or 2:3 from the first replaces it when its beats' onsets, weighed by the
// listener's preference, are this much stronger.
constexpr double kThreeTwoMargin = 1.1;
// The bass onsets half-way between tracked beats over those on them above which the beats are
// taken to be on the off-beats.
constexpr double kKickBetweenBeats = 2;
// Tracked beats farther than this from the grid count against its fit.
constexpr double kFitSeconds = 0.05;
// Band levels are kept for every this many hops (25 a second): enough to tell one beat's
// harmony from the next.
constexpr int kLevelHops = 4;

struct Envelopes {
    std::span<const float> onset, bass, flat;
    std::span<const float> levels;  // kLevelHops hops a row, `bands` values each
    int bands = 0;
};

// Gaussian-ish smoothing by three passes of a box, keeping the length.
std::vector<float> Smooth(std::span<const float> x, int radius) {
    std::vector<float> a(x.begin(), x.end()), b(x.size());
    const int n = int(x.size());
    for (int pass = 0; pass < 3; ++pass) {
        double sum = 0;
        int count = 0;
        int lo = 0, hi = -1;
        for (int i = 0; i < n; ++i) {
            while (hi < std::min(n - 1, i + radius)) {
                ++hi;
                sum += a[hi];
                ++count;
            }
            while (lo < i - radius) {
                sum -= a[lo];
                ++lo;
                --count;
            }
            b[i] = float(sum / count);
        }
        std::swap(a, b);
    }
    return a;
}

// The envelope less its running mean (so a loud passage does not count as onsets), never
// below 0, over its standard deviation. All zeros for silence.
std::vector<float> Normalise(std::span<const float> x, double fps) {
    std::vector<float> mean = Smooth(x, int(fps * 0.15));
    std::vector<float> out(x.size());
    double sq = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        out[i] = std::max(0.0f, x[i] - mean[i]);
        sq += double(out[i]) * out[i];
    }
    const double sd = x.empty() ? 0 : std::sqrt(sq / double(x.size()));
    if (sd < 1e-9) return std::vector<float>(x.size(), 0.0f);
    for (float& v : out)
        v = float(v / sd);
    return out;
}

// The autocorrelation of the centred envelope at lags 0 .. maxLag, over r(0), summed a few lags
// at a time so that the work can be spread over frames: each lag's sum is the same however
// the lags are split.
class Autocorrelator {
  public:
    Autocorrelator(std::span<const float> o, int maxLag) : c_(o.size()), r_(maxLag + 1, 0.0) {
        const int n = int(o.size());
        const double mean = std::accumulate(o.begin(), o.end(), 0.0) / std::max(1, n);
        for (int i = 0; i < n; ++i)
            c_[i] = float(o[i] - mean);
        lags_ = std::min(maxLag + 1, n);
    }
    /// Sums the next `count` lags; true once every lag is summed.
    bool Step(int count) {
        const int n = int(c_.size());
        for (const int end = std::min(lags_, next_ + count); next_ < end; ++next_) {
            double s = 0;
            for (int i = 0; i + next_ < n; ++i)
                s += double(c_[i]) * c_[i + next_];
            r_[next_] = s / double(n - next_);
        }
        return next_ >= lags_;
    }
    std::vector<double> Result() const {
        if (r_[0] <= 0) return std::vector<double>(r_.size(), 0.0);
        std::vector<double> r = r_;
        for (double& v : r)
            v /= r_[0];
        return r;
    }

  private:
    std::vector<float> c_;
    std::vector<double> r_;
    int lags_ = 0, next_ = 0;
};

// The longest lag the tempo search looks at: four beats at the slowest tempo, and a little.
int MaxLag(double fps) {
    return int(std::ceil(60 * fps / kMinBpm * 4)) + 3;
}

double At(const std::vector<double>& r, double lag) {
    if (lag < 0 || lag >= double(r.size() - 1)) return 0;
    const int i = int(lag);
    const double f = lag - i;
    return r[i] * (1 - f) + r[i + 1] * f;
}

// The best of the autocorrelation near `lag` (one frame either way): the grid's period is
// rarely a whole number of frames.
double Peak(const std::vector<double>& r, double lag) {
    double best = -1e9;
    for (double d = -1; d <= 1.0001; d += 0.25)
        best = std::max(best, At(r, lag + d));
    return best;
}

double Preference(double bpm) {
    const double octaves = std::log2(bpm / kPreferredBpm) / kPreferenceOctaves;
    return std::exp(-0.5 * octaves * octaves);
}

// How well a period of `lag` frames explains the envelope: its own periodicity and that of
// its multiples (a beat that also makes the bars), weighted by what a listener prefers.
double TempoScore(const std::vector<double>& r, double lag, double fps) {
    double s = 0;
    const double weights[] = {1.0, 0.5, 0.25, 0.25};
    for (int k = 1; k <= 4; ++k)
        s += weights[k - 1] * Peak(r, lag * k);
    return std::max(0.0, s) * Preference(60 * fps / lag);
}

// The beat period in frames, from the envelope's periodicities.
double FindPeriod(const std::vector<double>& r, double fps) {
    const double minLag = 60 * fps / kMaxBpm, maxLag = 60 * fps / kMinBpm;
    double best = 0, bestLag = 60 * fps / kPreferredBpm;
    for (double lag = minLag; lag <= maxLag; lag += 0.05) {
        const double s = TempoScore(r, lag, fps);
        if (s > best) {
            best = s;
            bestLag = lag;
        }
    }
    return bestLag;
}

// Beats through the envelope by dynamic programming: each beat adds the onset strength where
// it lands and pays for a gap unlike the period, so the beats follow the onsets and a drifting
// tempo but do not jump to every off-beat.
std::vector<int> TrackBeats(std::span<const float> o, double period) {
    const int n = int(o.size());
    constexpr double kTightness = 100;
    std::vector<double> score(n);
    std::vector<int> back(n, -1);
    const int lo = std::max(1, int(std::round(period / 2)));
    const int hi = std::max(lo, int(std::round(period * 2)));
    // What each gap costs, once rather than at every frame.
    std::vector<double> cost(size_t(hi + 1), 0.0);
    for (int gap = lo; gap <= hi; ++gap) {
        const double l = std::log(gap / period);
        cost[size_t(gap)] = kTightness * l * l;
    }
    for (int t = 0; t < n; ++t) {
        double best = 0;
        int from = -1;
        for (int gap = lo; gap <= hi && gap <= t; ++gap) {
            const double s = score[t - gap] - cost[size_t(gap)];
            if (from < 0 || s > best) {
                best = s;
                from = t - gap;
            }
        }
        score[t] = o[t] + (from >= 0 ? std::max(0.0, best) : 0.0);
        back[t] = (from >= 0 && best > 0) ? from : -1;
    }
    // The last beat: the best score within a period of the end.
    int last = n - 1;
    for (int t = std::max(0, n - int(period)); t < n; ++t)
        if (score[t] > score[last]) last = t;
    std::vector<int> beats;
    for (int t = last; t >= 0; t = back[t])
        beats.push_back(t);
    std::reverse(beats.begin(), beats.end());
    return beats;
}

// The onset strength at a frame: the most within two frames, as a beat tracked or laid on a
// grid may sit a frame or two off its onset.
float StrengthNear(std::span<const float> o, int frame) {
    float s = 0;
    for (int d = -2; d <= 2; ++d)
        s = std::max(s, o[std::clamp(frame + d, 0, int(o.size()) - 1)]);
    return s;
}

// How strongly a steady beat of `period` frames falls on onsets: in each stretch of a few
// seconds (short enough for a drifting tempo to stay in phase), the mean onset at the beats of
// the best phase, averaged over the stretches. Steady beats, unlike tracked ones, cannot move
// to the strongest onsets near them, so a slower reading gains nothing by having fewer beats.
double CombStrength(std::span<const float> o, double period, double fps) {
    const int n = int(o.size()), stretch = std::max(int(8 * fps), int(4 * period));
    double total = 0;
    int stretches = 0;
    for (int from = 0; from + stretch <= n; from += stretch) {
        double best = 0;
        for (int phase = 0; phase < int(period); ++phase) {
            double sum = 0;
            int count = 0;
            for (double t = from + phase; t < from + stretch; t += period, ++count)
                sum += o[std::min(size_t(std::lround(t)), o.size() - 1)];
            best = std::max(best, count ? sum / count : 0);
        }
        total += best;
        ++stretches;
    }
    return stretches ? total / stretches : 0;
}

// The onsets half-way between the tracked beats over those on them.
double HalfwayShare(std::span<const float> o, const std::vector<int>& beats) {
    double on = 0, half = 0;
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        on += StrengthNear(o, beats[i]);
        half += StrengthNear(o, (beats[i] + beats[i + 1]) / 2);
    }
    return on > 0 ? half / on : 0;
}

// Whether the kicks fall half-way between the tracked beats: the bass onsets there much
// stronger than on the beats (which may have none).
bool OnTheOffBeats(std::span<const float> bass, const std::vector<int>& beats) {
    double on = 0, half = 0;
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        on += StrengthNear(bass, beats[i]);
        half += StrengthNear(bass, (beats[i] + beats[i + 1]) / 2);
    }
    return half > kKickBetweenBeats * on;
}

// Whether the beat a listener taps is twice as fast as the one tracked: onsets half-way
// between the beats nearly as strong as those on them, in all bands or in the bass alone (a
// kick on every beat under snares on two and four, which the periodicity of the whole reads
// as half tempo). Hats between the beats are not enough: they are in the high bands only.
bool HalfwayIsABeat(std::span<const float> o, std::span<const float> bass,
                    const std::vector<int>& beats) {
    return HalfwayShare(o, beats) > 0.7 || HalfwayShare(bass, beats) > 0.7;
}

// Leading and trailing beats in silence say nothing about the song.
void TrimSilence(std::vector<int>& beats, std::span<const float> o, double period) {
    int first = -1, last = -1;
    for (int i = 0; i < int(o.size()); ++i)
        if (o[i] > 0.5f) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) {
        beats.clear();
        return;
    }
    const int margin = int(period / 2);
    std::erase_if(beats, [&](int b) { return b < first - margin || b > last + margin; });
}

struct Grid {
    double start = 0;  // seconds of beat index 0
    double step = 0;   // seconds per beat
};

// The steady grid closest to the tracked beats: least squares on (index, time), with each
// beat's index counted from the gaps, then again without the beats far off the first fit.
Grid FitGrid(const std::vector<double>& beats, const std::vector<int>& index, double step) {
    Grid g{beats.empty() ? 0 : beats[0], step};
    std::vector<bool> use(beats.size(), true);
    for (int pass = 0; pass < 2; ++pass) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = 0; i < beats.size(); ++i) {
            if (!use[i]) continue;
            const double x = index[i], y = beats[i];
            n += 1;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double d = n * sxx - sx * sx;
        if (n < 2 || std::abs(d) < 1e-12) return g;
        g.step = (n * sxy - sx * sy) / d;
        g.start = (sy - g.step * sx) / n;
        for (size_t i = 0; i < beats.size(); ++i)
            use[i] = std::abs(beats[i] - (g.start + g.step * index[i])) < 2 * kFitSeconds;
    }
    return g;
}

// The grid's first line from 0 on; one a few milliseconds before 0 is taken as 0, as the song
// starts on it.
double FirstAtOrAfterZero(double t, double period) {
    constexpr double kSlack = 0.02;
    return std::max(0.0, t - std::floor((t + kSlack) / period) * period);
}

}  // namespace

BeatAnalyser::BeatAnalyser(int rate, int channels) : rate_(rate), channels_(channels) {
    assert(rate > 0 && (channels == 1 || channels == 2));
    hop_ = std::max(1, int(std::lround(rate / kFramesPerSecond)));
    // A window of about two hops: short enough to place an onset within a hop.
    bins_ = Spectrum::kMinBins;
    while (bins_ < hop_ && bins_ < Spectrum::kMaxBins)
        bins_ *= 2;
    const double binHz = double(rate) / (2.0 * bins_);
    const double top = std::min(kHighestBandHz, rate / 2.0);
    int prev = 1;
    bandEdges_.push_back(prev);
    for (int b = 1; b <= kBands; ++b) {
        const double hz = kLowestBandHz * std::pow(top / kLowestBandHz, double(b) / kBands);
        int edge = std::min(bins_, int(std::lround(hz / binHz)));
        if (edge <= prev) continue;
        bandEdges_.push_back(edge);
        if (hz <= kBassLimitHz) lowBands_ = int(bandEdges_.size()) - 1;
        prev = edge;
    }
    lowBands_ = std::max(1, lowBands_);
    for (size_t b = 0; b + 1 < bandEdges_.size(); ++b)
        bandWeights_.push_back(std::sqrt(float(bandEdges_[b + 1] - bandEdges_[b])));
    previous_.assign(bandEdges_.size() - 1, 0.0f);
    levelSum_.assign(bandEdges_.size() - 1, 0.0f);
    magnitudes_.resize(bins_);
}

void BeatAnalyser::Push(std::span<const float> interleaved) {
    const size_t frames = interleaved.size() / channels_;
    framesPushed_ += frames;
    for (size_t i = 0; i < frames; ++i) {
        float v = interleaved[i * channels_];
        if (channels_ == 2) v = 0.5f * (v + interleaved[i * 2 + 1]);
        pending_.push_back(std::isfinite(v) ? v : 0.0f);
    }
    const size_t window = 2 * size_t(bins_);
    while (pending_.size() - pendingStart_ >= window) {
        Frame(pending_.data() + pendingStart_);
        pendingStart_ += hop_;
    }
    // Keep the buffer small: drop what every later window has passed.
    if (pendingStart_ > window * 4) {
        pending_.erase(pending_.begin(), pending_.begin() + long(pendingStart_));
        pendingStart_ = 0;
    }
}

void BeatAnalyser::Frame(const float* window) {
    Spectrum::Compute(window, bins_, FFTWindow::HANNING, magnitudes_.data());
    float all = 0, bass = 0, wide = 0, flat = 0;
    for (size_t b = 0; b + 1 < bandEdges_.size(); ++b) {
        float e = 0;
        for (int k = bandEdges_[b]; k < bandEdges_[b + 1]; ++k)
            e += magnitudes_[k];
        // Loudness is heard on a log scale: a quiet hi-hat's onset counts as well as a kick's.
        const float level = std::log1p(1000.0f * e);
        levelSum_[b] += level;
        const float rise = std::max(0.0f, level - previous_[b]);
        previous_[b] = level;
        all += rise;
        wide += rise * bandWeights_[b];
        flat += rise * float(bandEdges_[b + 1] - bandEdges_[b]);
        if (int(b) < lowBands_) bass += e;
    }
    onset_.push_back(all);
    wideOnset_.push_back(wide);
    flatOnset_.push_back(flat);
    // The bass as it is, not on a log scale: the louder kick of a bar's first beat should
    // count for more.
    lowOnset_.push_back(std::max(0.0f, bass - previousBass_));
    previousBass_ = bass;
    if (++levelHops_ == kLevelHops) {
        levels_.insert(levels_.end(), levelSum_.begin(), levelSum_.end());
        std::fill(levelSum_.begin(), levelSum_.end(), 0.0f);
        levelHops_ = 0;
    }
}

namespace {

// `shift`: seconds from an envelope value's time to where its onsets are heard.
// How much the band levels change at `beats[i]`, from the two beats before it to the two from
// it on (chords change on bar lines). Two beats a side, so that a drum pattern alternating
// from beat to beat (kick, snare) looks the same on both sides.
std::vector<double> HarmonyChanges(const Envelopes& e, const std::vector<int>& beats) {
    std::vector<double> change(beats.size(), 0.0);
    const int rows = e.bands > 0 ? int(e.levels.size()) / e.bands : 0;
    auto mean = [&](int from, int to, std::vector<double>& out) {
        out.assign(size_t(e.bands), 0.0);
        const int r0 = std::clamp(from / kLevelHops, 0, rows),
                  r1 = std::clamp(to / kLevelHops, 0, rows);
        for (int r = r0; r < r1; ++r)
            for (int b = 0; b < e.bands; ++b)
                out[size_t(b)] += e.levels[size_t(r * e.bands + b)];
        for (double& v : out)
            v /= std::max(1, r1 - r0);
    };
    std::vector<double> before, after;
    for (size_t i = 2; i + 2 < beats.size(); ++i) {
        mean(beats[i - 2], beats[i], before);
        mean(beats[i], beats[i + 2], after);
        for (int b = 0; b < e.bands; ++b)
            change[i] += std::abs(after[size_t(b)] - before[size_t(b)]);
    }
    return change;
}

// Too short for a tempo (under four beats at the slowest), or silent.
bool NoBeat(std::span<const float> o, double fps) {
    return double(o.size()) < 4 * 60 * fps / kMinBpm ||
           std::all_of(o.begin(), o.end(), [](float v) { return v == 0; });
}

// Mostly the onsets weighted towards the highs, normalised, with a share of every band's `o`:
// on every band's alike the beats settle on the off-beats where a bass line, a pad or chord
// stabs play between the beats, while a snare's crack or a kick's click falls on the beats; the
// share of `o` keeps a kick on the beat from losing to hats between the beats. The tempo's
// periodicity is read from it too.
std::vector<float> MixTowardsTheHighs(std::span<const float> wide, std::span<const float> o,
                                      double fps) {
    constexpr float kHighShare = 0.8f;
    std::vector<float> mix = Normalise(wide, fps);
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = kHighShare * mix[i] + (1 - kHighShare) * o[i];
    return mix;
}

// `o`: the onset envelope normalised; `mix`: MixTowardsTheHighs; `r`: the autocorrelation of
// `mix`. The checks for a tempo's double, half and 3:2 keep to `o` and the bass.
// The tempo, the beats tracked at it, the grid and the bar from the envelopes and their
// autocorrelation. In stages of a beat tracking or two each, so that a song added while the
// game runs spreads them over frames.
struct OnsetStages {
    int stage = 0;
    double period = 0;
    std::vector<float> smooth, low;
    std::vector<int> frames;
};

BeatAnalysis GridAndBar(OnsetStages& st, const Envelopes& e, std::span<const float> o, double fps,
                        double seconds, double shift);

// The next stage; the analysis once the last is done.
std::optional<BeatAnalysis> AnalyseOnsets(OnsetStages& st, const Envelopes& e,
                                          std::span<const float> o, std::span<const float> mix,
                                          const std::vector<double>& r, double fps, double seconds,
                                          double shift) {
    double& period = st.period;
    std::vector<float>& smooth = st.smooth;
    std::vector<float>& low = st.low;
    std::vector<int>& frames = st.frames;
    switch (st.stage++) {
        case 0:
            period = FindPeriod(r, fps);
            smooth = Smooth(o, 1);
            frames = TrackBeats(smooth, period);
            return std::nullopt;
        case 1: {
            // The 3:2 trap: a periodicity three half-beats long (or two thirds of a beat) reads
            // well where the song has eighth notes. The beats of a reading and of one 3:2 from it
            // are no share of one another: half or two thirds of the wrong one's fall between the
            // true beats, on weaker onsets. Keep the reading whose steady beats land on the
            // strongest, weighed by what a listener prefers as the tempo search is: where the two
            // land alike, the one nearer the preferred tempo is the one tapped.
            const double onBeat = CombStrength(smooth, period, fps) * Preference(60 * fps / period);
            for (const double f : {2.0 / 3, 1.5}) {
                const double bpm = 60 * fps / (period * f);
                if (bpm < kMinBpm || bpm > kMaxBpm) continue;
                if (CombStrength(smooth, period * f, fps) * Preference(bpm) >
                    kThreeTwoMargin * onBeat) {
                    period *= f;
                    frames = TrackBeats(smooth, period);
                    break;
                }
            }
            return std::nullopt;
        }
        case 2:
            low = Normalise(e.bass, fps);
            while (60 * fps / (period / 2) <= kMaxHalvedBpm && HalfwayIsABeat(o, low, frames)) {
                period /= 2;
                frames = TrackBeats(smooth, period);
            }
            return std::nullopt;
        case 3:
            // The beats themselves are tracked on the spectral flux of every bin alike, mixed
            // as the tempo's envelope is (see MixTowardsTheHighs): a snare's or a hat's crack
            // falls on the beat more often than not. Where it puts the kicks half-way between
            // its beats twice as strong as on them, it followed hats on the off-beats over a
            // kick on every beat: the tempo's envelope, where the highs count for less, keeps
            // to the kick.
            smooth = Smooth(MixTowardsTheHighs(e.flat, o, fps), 1);
            frames = TrackBeats(smooth, period);
            if (OnTheOffBeats(low, frames)) {
                smooth = Smooth(mix, 1);
                frames = TrackBeats(smooth, period);
            }
            return std::nullopt;
        default:
            return GridAndBar(st, e, o, fps, seconds, shift);
    }
}

// The last stage: the steady grid through the tracked beats, and the bar.
BeatAnalysis GridAndBar(OnsetStages& st, const Envelopes& e, std::span<const float> o, double fps,
                        double seconds, double shift) {
    const double period = st.period;
    const std::vector<float>& low = st.low;
    std::vector<int>& frames = st.frames;
    BeatAnalysis a;
    a.seconds = seconds;
    TrimSilence(frames, o, period);
    if (frames.size() < 4) return a;

    std::vector<double> times(frames.size());
    std::vector<int> index(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        times[i] = frames[i] / fps + shift;
        index[i] = i == 0 ? 0
                          : index[i - 1] +
                                std::max(1, int(std::lround((frames[i] - frames[i - 1]) / period)));
    }
    const Grid g = FitGrid(times, index, period / fps);
    const auto gridFrameOf = [&](int i) {
        return int(std::lround((g.start - shift + g.step * index[i]) * fps));
    };
    if (g.step <= 0) return a;

    // The bar: the count of beats (3 or 4) and the phase whose beats bring the strongest bass
    // onsets and the largest change of harmony. Four unless three stands out clearly, as most
    // songs are in four.
    std::vector<int> gridFrames(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        gridFrames[i] = gridFrameOf(int(i));
    const std::vector<double> harmony = HarmonyChanges(e, gridFrames);
    std::vector<double> bassAt(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        bassAt[i] = StrengthNear(low, gridFrames[i]) + 0.1f * StrengthNear(o, gridFrames[i]);
    struct Bar {
        int phase = 0;
        double contrast = 0;
    };
    // Each cue's mean at each phase of the bar, as a share above or below its mean over all;
    // a cue counts by the square of how far its best phase stands out, so one that has little
    // bar in it (a drum track's harmony, a bass line on every eighth) does not outvote one
    // that has.
    auto barOf = [&](int bar) {
        std::vector<double> score(size_t(bar), 0.0);
        for (const std::vector<double>* cue : {&std::as_const(bassAt), &harmony}) {
            std::vector<double> sum(size_t(bar), 0.0), count(size_t(bar), 0.0);
            for (size_t i = 0; i < frames.size(); ++i) {
                sum[size_t(index[i] % bar)] += (*cue)[i];
                count[size_t(index[i] % bar)] += 1;
            }
            double total = 0;
            for (int p = 0; p < bar; ++p) {
                sum[size_t(p)] /= std::max(1.0, count[size_t(p)]);
                total += sum[size_t(p)];
            }
            const double mean = total / bar;
            if (mean <= 0) continue;
            const double best = *std::max_element(sum.begin(), sum.end()) / mean - 1;
            for (int p = 0; p < bar; ++p)
                score[size_t(p)] += (sum[size_t(p)] / mean - 1) * best * best;
        }
        Bar b;
        b.phase = int(std::max_element(score.begin(), score.end()) - score.begin());
        b.contrast = score[size_t(b.phase)];
        return b;
    };
    const Bar four = barOf(4), three = barOf(3);
    const bool inThree = three.contrast > 1.5 * four.contrast + 0.1;
    const int bestBar = inThree ? 3 : 4;
    const int bestPhase = inThree ? three.phase : four.phase;

    std::erase_if(times, [&](double t) { return t < 0 || t > seconds; });
    int near = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        const double k = std::round((times[i] - g.start) / g.step);
        if (std::abs(times[i] - (g.start + k * g.step)) <= kFitSeconds) ++near;
    }
    a.bpm = 60 / g.step;
    a.beatsPerBar = bestBar;
    a.firstBeatSeconds = FirstAtOrAfterZero(g.start, g.step);
    a.downbeatSeconds = FirstAtOrAfterZero(g.start + g.step * bestPhase, g.step * bestBar);
    a.beats = std::move(times);
    a.fit = a.beats.empty() ? 0 : double(near) / double(a.beats.size());
    return a;
}

}  // namespace

struct BeatAnalyser::Finishing {
    std::vector<float> o;  // the onset envelope, normalised
    std::vector<float> mix;
    std::optional<Autocorrelator> autocorrelation;
    OnsetStages stages;
};

BeatAnalyser::~BeatAnalyser() = default;
BeatAnalyser::BeatAnalyser(BeatAnalyser&&) noexcept = default;
BeatAnalyser& BeatAnalyser::operator=(BeatAnalyser&&) noexcept = default;

bool BeatAnalyser::FinishStep() {
    if (result_) return true;
    const double fps = double(rate_) / hop_;
    if (!finishing_) {
        finishing_ = std::make_unique<Finishing>();
        finishing_->o = Normalise(onset_, fps);
        if (NoBeat(finishing_->o, fps)) {
            result_ = BeatAnalysis{};
            result_->seconds = seconds();
            return true;
        }
        finishing_->mix = MixTowardsTheHighs(wideOnset_, finishing_->o, fps);
        finishing_->autocorrelation.emplace(finishing_->mix, MaxLag(fps));
        return false;
    }
    // A few million products a step: a few milliseconds.
    const int lags = std::max(1, int(3'000'000 / std::max<size_t>(1, onset_.size())));
    if (!finishing_->autocorrelation->Step(lags)) return false;
    // Envelope value k looks at the window starting at hop k; an onset shows where it enters
    // the window's middle.
    const double shift = double(bins_) / rate_;
    Envelopes e{onset_, lowOnset_, flatOnset_, levels_, int(levelSum_.size())};
    result_ = AnalyseOnsets(finishing_->stages, e, finishing_->o, finishing_->mix,
                            finishing_->autocorrelation->Result(), fps, seconds(), shift);
    if (!result_) return false;
    finishing_.reset();
    return true;
}

BeatAnalysis BeatAnalyser::Finish() {
    while (!FinishStep()) {
    }
    return *result_;
}

std::string BeatAnalysisJson(const BeatAnalysis& a) {
    std::string beats;
    for (double b : a.beats) {
        if (!beats.empty()) beats += ',';
        beats += fmt::format("{:.3f}", b);
    }
    return fmt::format(
        "{{\"bpm\":{:.3f},\"firstBeatSeconds\":{:.4f},\"beatsPerBar\":{},\"downbeatSeconds\":{:.4f}"
        ","
        "\"beats\":[{}],\"seconds\":{:.3f},\"fit\":{:.3f}}}",
        a.bpm, a.firstBeatSeconds, a.beatsPerBar, a.downbeatSeconds, beats, a.seconds, a.fit);
}
