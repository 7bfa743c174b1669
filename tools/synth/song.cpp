/*
 * Turns a song description into stereo audio by adding synthesised notes, sample by sample, into
 * three buses: drums, music and lead. Run walks the bars in order; RenderBar reads the bar's
 * section and calls the drum voices and the bass, chord, arpeggio and lead parts, which turn scale
 * degrees into pitches and place their notes with At. The voices write through Add, and Kick also
 * lowers the shared duck_ envelope. The echo and then Mix must wait for the last bar, because both
 * work on finished buses. Random choices come from generators seeded by the song, so equal input
 * gives equal samples.
 */
#include "tools/synth/song.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/dsp.h"

namespace synth {
namespace {

// Semitones above the key note for degrees 0 to 6; DegreeMidi adds the octaves.
constexpr std::array<int, 7> MAJOR{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> MINOR{0, 2, 3, 5, 7, 8, 10};
constexpr double RATE = SAMPLE_RATE;
// The cosine and sine of 45 degrees times the square root of 2 are both 1, so a centred voice
// keeps its level on each side.
const Pan CENTER(0);

// Division that rounds down, for b > 0. FloorDiv(-1, 7) is -((1 + 6) / 7) = -1; plain -1 / 7 gives
// 0, and DegreeMidi would then index the scale with -1.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

/// One melody note inside a two-bar phrase: start and length in sixteenths.
struct MelodyNote {
    // Counted from the start of the phrase, 0 to 31; 16 and above lie in its second bar.
    int step;
    int length;
    int degree;  // scale degree above the lead's base note
};

// One-bar rhythms of the lead: 'x' starts a note, '-' holds it, '.' rests.
constexpr std::array<const char*, 8> CALM_RHYTHMS{
    "x---x---x-x-x---", "x-------x-------", "x---x-x-----x---", "x-----x-x-------",
    "..x-x-x-x-------", "x---------x-x-x-", "x-x---x-----x---", "x-------x-x-x---",
};
// MakePhrase reads positions 0 to 15, so each string must be 16 characters long. The last one,
// "x-xx-x--x-x-x---", gives note lengths 2, 1, 2, 3, 2, 2 and 4.
constexpr std::array<const char*, 8> BUSY_RHYTHMS{
    "x-x-x---x-x-x---", "x-x---x-x---x---", "x---x-x-x-x-x---", "x-x-x-x-x-------",
    "..x-x-x-x-x-x---", "x-x-x---x---x-x-", "x---x-x---x-x-x-", "x-xx-x--x-x-x---",
};

class Renderer {
  public:
    // A negative bar count means the whole song, and a count beyond the form is cut to it, so
    // SectionOf stays inside the form. Zero bars leaves the buses empty and yields no samples.
    Renderer(const SongSpec& song, int bars)
        : song_(song),
          bars_(bars < 0 ? song.bars() : std::min(bars, song.bars())),
          barLen_(song.samplesPerBar()),
          stepLen_(song.samplesPerStep()),
          frames_(barLen_ * bars_),
          scale_(song.minor ? MINOR : MAJOR) {
        drums_.assign(size_t(frames_) * 2, 0.0f);
        music_.assign(size_t(frames_) * 2, 0.0f);
        lead_.assign(size_t(frames_) * 2, 0.0f);
        duck_.assign(size_t(frames_), 1.0f);
    }

    Audio Run() {
        for (int bar = 0; bar < bars_; ++bar)
            RenderBar(bar);
        ApplyLeadEcho();
        return Mix();
    }

  private:
    const Section& SectionOf(int bar) const { return song_.form[size_t(bar / 8)]; }

    /// Sample index of a sixteenth: exact integer arithmetic, so every onset sits on the grid.
    int64_t At(int bar, int step) const { return int64_t(bar) * barLen_ + step * stepLen_; }

    // Sections are eight bars long, so the four-bar progression starts afresh in each, and bar % 4
    // agrees with the chord index that MakePhrase uses for the same bar.
    int ChordDegree(int bar) const {
        const auto& prog = SectionOf(bar).name == 'B' ? song_.bridgeProgression : song_.progression;
        return prog[size_t(bar % 4)];
    }

    // Degrees outside 0 to 6 move by octaves. In major, degree 9 is octave 1 and scale step 2, so
    // base + 12 + 4; degree -1 is octave -1 and step 6, so base - 12 + 11.
    double DegreeMidi(int degree, int baseMidi) const {
        int octave = FloorDiv(degree, 7);
        return baseMidi + 12 * octave + scale_[size_t(degree - 7 * octave)];
    }

    void Add(std::vector<float>& bus, int64_t frame, double v, Pan pan) {
        // Tails ringing past the last rendered bar are dropped here, so the voices can run their
        // full length without checking the end.
        if (frame < 0 || frame >= frames_) return;
        bus[size_t(frame) * 2] += static_cast<float>(v * pan.left);
        bus[size_t(frame) * 2 + 1] += static_cast<float>(v * pan.right);
    }

    // The noise depends on the seed, the voice's salt and the onset, not on how many hits came
    // before. Adding or removing one voice leaves the noise of the others unchanged, and a
    // shortened render draws the same noise as the full one.
    Rng HitRng(int64_t at, uint32_t salt) const {
        return Rng(song_.seed ^ salt ^ static_cast<uint32_t>(at * 2654435761u));
    }

    // ---- one bar ----

    void RenderBar(int bar) {
        const Section& s = SectionOf(bar);
        const int inSection = bar % 8;
        if (inSection == 0) Crash(At(bar, 0));
        for (int beat = 0; beat < 4; ++beat)
            Kick(At(bar, beat * 4));
        if (s.snare) {
            Snare(At(bar, 4), 0.9f);
            Snare(At(bar, 12), 0.9f);
            // The last bar of a section adds a fill after the snare on step 12: steps 13, 14 and
            // 15 rise through velocities 0.5, 0.65 and 0.8.
            if (inSection == 7)
                for (int step = 13; step < 16; ++step)
                    Snare(At(bar, step), 0.35f + 0.15f * (step - 12));
        }
        if (s.hats > 0) {
            int stride = s.hats == 2 ? 1 : 2;
            for (int step = 0; step < 16; step += stride) {
                // The offbeat eighths (steps 2, 6, 10, 14) are loudest at 1.0, the beats get 0.7
                // and the odd sixteenths 0.45. With a stride of 2 the odd steps do not occur.
                bool offbeat = step % 4 == 2;
                bool open = s.hats == 2 && step == 14;
                Hat(At(bar, step), open, offbeat ? 1.0f : (step % 2 ? 0.45f : 0.7f));
            }
        }
        const int degree = ChordDegree(bar);
        if (s.bass) RenderBass(bar, degree);
        if (s.chords) RenderChords(bar, degree, s.stabs);
        if (s.arp) RenderArp(bar, degree);
        if (s.lead) RenderLead(bar, s);
    }

    void RenderBass(int bar, int degree) {
        const double root = DegreeMidi(degree, song_.rootMidi - 24);
        const auto& pattern = song_.bassPattern;
        for (int step = 0; step < 16; ++step) {
            if (pattern[size_t(step)] < 0) continue;
            // A note holds until the next one, the end of the bar or four steps, whichever comes
            // first. For 0, -1, -1, 0 the first note spans three steps: at 120 bpm, with 6000
            // samples a step, 18000 - 1000 = 17000 samples. The cut leaves 1000 samples for the
            // 960-sample release.
            int next = step + 1;
            while (next < 16 && pattern[size_t(next)] < 0 && next - step < 4)
                ++next;
            int64_t length = (next - step) * stepLen_ - stepLen_ / 6;
            BassNote(At(bar, step), length, root + pattern[size_t(step)]);
        }
    }

    void RenderChords(int bar, int degree, bool stabs) {
        static constexpr std::array<float, 4> PANS{-0.45f, 0.0f, 0.45f, 0.2f};
        std::array<double, 4> notes{};
        // Stacking every other scale degree makes a triad whose major or minor quality follows
        // from the scale. The fourth note doubles the root an octave higher.
        for (int k = 0; k < 3; ++k)
            notes[size_t(k)] = DegreeMidi(degree + 2 * k, song_.rootMidi);
        notes[3] = DegreeMidi(degree + 7, song_.rootMidi);
        if (!stabs) {
            // The pad is released half a step before the bar line, but its 0.25 s release rings on
            // into the next bar and smooths the chord change.
            for (size_t k = 0; k < notes.size(); ++k)
                PadNote(At(bar, 0), barLen_ - stepLen_ / 2, notes[k], PANS[k], 0.07f, false);
            return;
        }
        // The gaps are 3, 3, 2, 3, 3 and 2 steps, so most stabs fall between the kicks. Each is
        // held for two steps, the shortest gap.
        static constexpr std::array<int, 6> STABS{0, 3, 6, 8, 11, 14};
        for (int step : STABS)
            for (size_t k = 0; k < notes.size(); ++k)
                PadNote(At(bar, step), stepLen_ * 2, notes[k], PANS[k], 0.075f, true);
    }

    void RenderArp(int bar, int degree) {
        static constexpr std::array<int, 4> UP{0, 2, 4, 7};
        for (int step = 0; step < 16; ++step) {
            // One four-note cycle fills a beat, and the second half of the bar plays an octave up.
            // Chord degree 5 gives 5, 7, 9, 12 twice, then 12, 14, 16, 19 twice.
            int d = degree + UP[size_t(step % 4)] + (step >= 8 ? 7 : 0);
            Pluck(At(bar, step), stepLen_, DegreeMidi(d, song_.rootMidi + 12),
                  step % 2 ? 0.5f : -0.5f);
        }
    }

    void RenderLead(int bar, const Section& s) {
        // Sections of the same name share their tune; a tune is two two-bar phrases A and B
        // played A B A B', where B' lands on the key note.
        const int inSection = bar % 8;
        const int phrase = inSection / 2;
        const bool second = phrase % 2 == 1;
        const bool last = phrase == 3;
        // The seed leaves out the bar number on purpose of the tune: both bars of a phrase rebuild
        // the same note list and each plays its half, and a later section of the same name repeats
        // it. Neither may the draws depend on `last`, or B' would differ from B before its final
        // note.
        Rng rng(song_.seed * 31u + static_cast<uint32_t>(s.name) * 7919u + (second ? 101u : 0u));
        const bool busy = s.name == 'C';
        std::vector<MelodyNote> notes = MakePhrase(rng, second ? 2 : 0, busy, last, s);
        const int firstBarOfPhrase = bar - inSection % 2;
        const int base = song_.rootMidi + 12;
        for (const MelodyNote& n : notes) {
            int noteBar = firstBarOfPhrase + n.step / 16;
            if (noteBar != bar) continue;  // each bar renders its own notes
            LeadNote(At(noteBar, n.step % 16), n.length * stepLen_ - stepLen_ / 4,
                     DegreeMidi(n.degree, base));
        }
    }

    std::vector<MelodyNote> MakePhrase(Rng& rng, int firstChordBar, bool busy, bool resolve,
                                       const Section& s) const {
        const auto& rhythms = busy ? BUSY_RHYTHMS : CALM_RHYTHMS;
        const auto& prog = s.name == 'B' ? song_.bridgeProgression : song_.progression;
        std::vector<MelodyNote> notes;
        int degree = busy ? 4 : 2;
        for (int half = 0; half < 2; ++half) {
            const char* rhythm = rhythms[size_t(rng.Below(int(rhythms.size())))];
            const int chord = prog[size_t(firstChordBar + half)];
            for (int step = 0; step < 16; ++step) {
                if (rhythm[step] != 'x') continue;
                int length = 1;
                while (step + length < 16 && rhythm[step + length] == '-')
                    ++length;
                // Notes on steps 0 and 8 are anchored: the previous degree is nudged by -1, 0 or 1
                // and snapped to the chord. The others walk freely from the note before, and the
                // walk carries over into the second bar.
                if (step % 8 == 0) {
                    degree = NearestChordTone(degree + rng.Below(3) - 1, chord);
                } else {
                    // Listing -1 and 1 twice makes single steps twice as likely as leaps of two.
                    // There is no 0, so a repeated pitch here comes only from the clamp below.
                    static constexpr std::array<int, 6> MOVES{-2, -1, -1, 1, 1, 2};
                    degree += MOVES[size_t(rng.Below(int(MOVES.size())))];
                }
                degree = std::clamp(degree, 0, 11);
                notes.push_back({half * 16 + step, length, degree});
            }
        }
        if (resolve && !notes.empty()) {
            // Degrees 0 and 7 are both the key note, an octave apart, and the split at 4 picks the
            // one nearer the tune. The note is stretched to the phrase end: one at step 24 gets
            // length 8.
            MelodyNote& end = notes.back();
            end.degree = end.degree >= 4 ? 7 : 0;
            end.length = std::max(end.length, 32 - end.step);
        }
        return notes;
    }

    // Tries the three chord tones in four octaves, from low to high. The strict comparison keeps
    // the first of two equally near tones, so ties go down: for chord 5 and degree 1, both 0 and 2
    // are one away and 0 wins.
    static int NearestChordTone(int degree, int chord) {
        int best = chord, bestDistance = 100;
        for (int octave = -1; octave <= 2; ++octave)
            for (int k = 0; k < 3; ++k) {
                int candidate = chord + 2 * k + 7 * octave;
                int distance = std::abs(candidate - degree);
                if (distance < bestDistance) best = candidate, bestDistance = distance;
            }
        return best;
    }

    // ---- voices ----

    void Kick(int64_t at) {
        Rng rng = HitRng(at, 0x4B1C);
        Oscillator osc;
        // The body dies away within the beat, so that the low bands fall before the next kick.
        const double kickDecay = 0.42 * 60.0 / song_.tempo;
        const int64_t length = int64_t(RATE * 0.45);
        for (int64_t i = 0; i < length; ++i) {
            double t = i / RATE;
            // The pitch drops from 161 Hz towards 46 Hz with a time constant of 35 ms; this fall
            // is what makes the sine sound struck.
            double hz = 46.0 + 115.0 * std::exp(-t / 0.035);
            double v = osc.Sine(hz, RATE) * std::exp(-t / kickDecay);
            if (t < 0.004) v += rng.Noise() * 0.25 * (1.0 - t / 0.004);
            Add(drums_, at + i, 0.95 * v, CENTER);
        }
        // The music ducks under every kick, which makes the low bands pump on the beat.
        const int64_t duckLength = int64_t(RATE * 0.35);
        for (int64_t i = 0; i < duckLength && at + i < frames_; ++i) {
            // The gain starts at 1 - 0.6 = 0.4 on the hit and recovers with a time constant of 90
            // ms. Taking the minimum keeps the deeper value where two ducks overlap. This writes
            // duck_ directly, without Add, so the loop needs its own end check.
            float g = static_cast<float>(1.0 - 0.6 * std::exp(-(i / RATE) / 0.09));
            duck_[size_t(at + i)] = std::min(duck_[size_t(at + i)], g);
        }
    }

    void Snare(int64_t at, float velocity) {
        Rng rng = HitRng(at, 0x5A4E);
        const Pan pan(-0.05f);
        Oscillator tone;
        Biquad body(Biquad::Kind::BAND_PASS, 1900, 0.8, RATE);
        Biquad air(Biquad::Kind::HIGH_PASS, 5000, 0.7, RATE);
        const int64_t length = int64_t(RATE * 0.3);
        for (int64_t i = 0; i < length; ++i) {
            double t = i / RATE;
            double n = rng.Noise();
            // Both filters take the same noise sample, so the body and the brighter layer sound
            // like one hit. The tone dies first, then the bright layer, then the body.
            double v = tone.Sine(185.0, RATE) * std::exp(-t / 0.05) * 0.45 +
                       body.Process(n) * std::exp(-t / 0.12) * 1.1 +
                       air.Process(n) * std::exp(-t / 0.07) * 0.35;
            Add(drums_, at + i, 0.5 * velocity * v, pan);
        }
    }

    void Hat(int64_t at, bool open, float velocity) {
        Rng rng = HitRng(at, open ? 0x09E1 : 0x0C1D);
        const Pan pan(0.25f);
        // Two high-pass stages keep nearly all of the energy above 7 kHz: the hats belong to
        // the top spectrum bands.
        Biquad hp1(Biquad::Kind::HIGH_PASS, 7500, 0.7, RATE);
        Biquad hp2(Biquad::Kind::HIGH_PASS, 7500, 0.7, RATE);
        const double decay = open ? 0.2 : 0.03;
        const int64_t length = int64_t(RATE * (open ? 0.5 : 0.1));
        for (int64_t i = 0; i < length; ++i) {
            double t = i / RATE;
            double v = hp2.Process(hp1.Process(rng.Noise())) * std::exp(-t / decay);
            Add(drums_, at + i, 0.42 * velocity * v, pan);
        }
    }

    void Crash(int64_t at) {
        Rng rng = HitRng(at, 0xC4A5);
        const Pan pan(-0.3f);
        Biquad hp(Biquad::Kind::HIGH_PASS, 4500, 0.7, RATE);
        const int64_t length = int64_t(RATE * 1.6);
        for (int64_t i = 0; i < length; ++i) {
            double t = i / RATE;
            double v = hp.Process(rng.Noise()) * std::exp(-t / 0.5);
            Add(drums_, at + i, 0.18 * v, pan);
        }
    }

    void BassNote(int64_t at, int64_t length, double midi) {
        const double hz = MidiToHz(midi);
        Oscillator saw, sub;
        SweepLowPass filter;
        const int64_t release = int64_t(RATE * 0.02);
        // The linear release runs after `length`, so a note occupies length + release samples. The
        // same scheme serves the pads and the lead.
        for (int64_t i = 0; i < length + release; ++i) {
            double t = i / RATE;
            // A 3 ms attack avoids a click, then the level falls from full towards a sustain of
            // 0.45.
            double amp = std::min(1.0, t / 0.003) * (0.45 + 0.55 * std::exp(-t / 0.12));
            if (i >= length) amp *= 1.0 - double(i - length) / release;
            double cutoff = 180.0 + 900.0 * std::exp(-t / 0.07);
            double v = filter.Process(saw.Saw(hz, RATE), cutoff, RATE, 0.3) * 0.8 +
                       sub.Sine(hz, RATE) * 0.5;
            Add(music_, at + i, 0.3 * amp * v, CENTER);
        }
    }

    void PadNote(int64_t at, int64_t length, double midi, float pan, float gain, bool stab) {
        const Pan gains(pan);
        const double hz = MidiToHz(midi);
        Oscillator a, b;
        // The offset phase keeps the two saws from starting in step, which would put both edges on
        // the same sample.
        b.SetPhase(0.37);
        SweepLowPass filter;
        const double attack = stab ? 0.004 : 0.06;
        const int64_t release = int64_t(RATE * (stab ? 0.06 : 0.25));
        for (int64_t i = 0; i < length + release; ++i) {
            double t = i / RATE;
            double amp = std::min(1.0, t / attack);
            if (i >= length) amp *= 1.0 - double(i - length) / release;
            if (stab) amp *= std::exp(-t / 0.18);
            double cutoff = stab ? 800.0 + 2600.0 * std::exp(-t / 0.08) : 1400.0;
            // The saws sit 0.35 percent above and below the pitch. At 220 Hz they are 1.54 Hz
            // apart, and this slow beating gives the chord its width.
            double raw = a.Saw(hz * 1.0035, RATE) + b.Saw(hz * 0.9965, RATE);
            Add(music_, at + i, gain * amp * filter.Process(raw, cutoff, RATE), gains);
        }
    }

    void Pluck(int64_t at, int64_t length, double midi, float pan) {
        const Pan gains(pan);
        const double hz = MidiToHz(midi);
        Oscillator osc;
        SweepLowPass filter;
        // There is no release ramp: the exponential decay shapes the end, and the extra 50 ms
        // overlaps the next step.
        const int64_t total = length + int64_t(RATE * 0.05);
        for (int64_t i = 0; i < total; ++i) {
            double t = i / RATE;
            double amp = std::min(1.0, t / 0.002) * std::exp(-t / 0.08);
            double v = filter.Process(osc.Pulse(hz, RATE, 0.5),
                                      500.0 + 3000.0 * std::exp(-t / 0.05), RATE);
            Add(music_, at + i, 0.09 * amp * v, gains);
        }
    }

    void LeadNote(int64_t at, int64_t length, double midi) {
        const Pan pan(0.05f);
        const double hz = MidiToHz(midi);
        Oscillator pulse, saw, lfo;
        SweepLowPass filter;
        const int64_t release = int64_t(RATE * 0.08);
        for (int64_t i = 0; i < length + release; ++i) {
            double t = i / RATE;
            double amp = std::min(1.0, t / 0.008) * (0.75 + 0.25 * std::exp(-t / 0.12));
            if (i >= length) amp *= 1.0 - double(i - length) / release;
            // Vibrato creeps in after the attack, as a singer's would.
            double depth = std::min(1.0, std::max(0.0, (t - 0.15) / 0.25)) * 0.004;
            // The depth is zero until 0.15 s and reaches 0.4 percent at 0.4 s, so short notes stay
            // steady. Pulse and saw share this frequency and stay in phase.
            double f = hz * (1.0 + depth * lfo.Sine(5.5, RATE));
            double raw = pulse.Pulse(f, RATE, song_.leadDuty) * 0.7 + saw.Saw(f, RATE) * 0.3;
            Add(lead_, at + i, 0.2 * amp * filter.Process(raw, 3800.0, RATE), pan);
        }
    }

    /// A ping-pong echo three sixteenths long on the lead: the echo lands on the grid too.
    void ApplyLeadEcho() {
        const int64_t delay = stepLen_ * 3;
        // Working in place and forwards makes the echo repeat, since the samples read already
        // contain earlier echoes. The levels fall as 0.35, then about 0.12, changing sides each
        // time. Running backwards would leave a single echo.
        for (int64_t i = delay; i < frames_; ++i) {
            size_t now = size_t(i) * 2, then = size_t(i - delay) * 2;
            lead_[now] += 0.35f * lead_[then + 1];
            lead_[now + 1] += 0.35f * lead_[then];
        }
    }

    Audio Mix() {
        Audio out;
        out.rate = SAMPLE_RATE;
        out.channels = 2;
        out.samples.resize(size_t(frames_) * 2);
        float peak = 0;
        for (int64_t i = 0; i < frames_; ++i) {
            float duck = duck_[size_t(i)];
            for (int c = 0; c < 2; ++c) {
                size_t k = size_t(i) * 2 + size_t(c);
                // Drums are not ducked, the music fully, the lead only in part: at a duck of 0.4
                // the lead still has 0.6 + 0.16 = 0.76 of its level.
                float v = drums_[k] + music_[k] * duck + lead_[k] * (0.6f + 0.4f * duck);
                out.samples[k] = v;
                peak = std::max(peak, std::fabs(v));
            }
        }
        // The loudest sample ends at 0.89; silence is left alone to avoid dividing by zero. The
        // peak is that of the rendered bars, so a shortened render may have another gain than the
        // full song.
        if (peak > 0) {
            float gain = 0.89f / peak;
            for (float& v : out.samples)
                v *= gain;
        }
        return out;
    }

    // A reference, not a copy: the song must outlive the renderer.
    const SongSpec& song_;
    const int bars_;
    // Members are initialised in the order declared here, and frames_ is computed from bars_ and
    // barLen_, so it must stay after them.
    const int64_t barLen_, stepLen_, frames_;
    const std::array<int, 7>& scale_;
    std::vector<float> drums_, music_, lead_;
    std::vector<float> duck_;
};

}  // namespace

Audio RenderSong(const SongSpec& song, int bars) {
    return Renderer(song, bars).Run();
}

}  // namespace synth
