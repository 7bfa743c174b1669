#include "engine/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/audio/clip_stream.h"
#include "engine/core/log.h"

namespace {

constexpr float kQuarterPi = 0.785398163397448f;

float Clamp(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // NaN too
    return v > hi ? hi : v;
}

// The clip frame a voice on a grid of `gridFrames` starts at when its first output frame is
// `first`.
int64_t GridStart(uint64_t first, double gridFrames, int64_t frames) {
    if (gridFrames <= 0 || frames <= 0) return 0;
    return std::llround(std::fmod(double(first), gridFrames)) % frames;
}

// Output frames from `outputFrame` until the output's grid phase is that of clip frame
// `clipFrame`, both grids of `gridFrames` counted from 0. A fractional grid puts both on whole
// frames, each within half a frame of its line, so phases within a frame of each other count
// as equal: never a whole period's wait for a rounding.
int64_t GridWait(int64_t clipFrame, uint64_t outputFrame, double gridFrames) {
    double d =
        std::fmod(double(clipFrame), gridFrames) - std::fmod(double(outputFrame), gridFrames);
    if (d < 0) d += gridFrames;
    if (d > gridFrames - 1) return 0;
    return std::llround(d);
}

}  // namespace

Mixer::Mixer()
    : sourcesMain_(kMaxSources),
      voicesMain_(kMaxVoices),
      sources_(std::make_unique<Source[]>(kMaxSources)),
      positions_(std::make_unique<std::atomic<int64_t>[]>(kMaxVoices)),
      voices_(kMaxVoices),
      mono_(kBlockFrames),
      streamed_(2 * kBlockFrames) {
    // Lowest index first, so that a few sources touch little memory.
    for (int i = kMaxSources; i-- > 0;)
        freeSources_.push_back(i);
    for (int i = kMaxVoices; i-- > 0;)
        freeVoices_.push_back(i);
    openSources_.reserve(kMaxSources);
}

Mixer::~Mixer() = default;

// ---- main thread ----

void Mixer::Send(const Command& c) {
    if (commands_.Push(c)) return;
    if (singleThreaded_) {
        DrainCommands();
        commands_.Push(c);
        return;
    }
    // Thousands of commands inside one device buffer: wait a little for the callback.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!commands_.Push(c)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            Log::Error("Audio: the sound device stopped taking commands; a sound change was lost");
            return;
        }
        std::this_thread::yield();
    }
}

int Mixer::OpenSource() {
    if (freeSources_.empty()) return -1;
    const int s = freeSources_.back();
    freeSources_.pop_back();
    Source& src = sources_[s];
    // The mixing side has let this slot go (or never had it): its history is ours to clear.
    if (!src.history) src.history = std::make_unique<float[]>(kHistoryLength);
    std::fill(src.history.get(), src.history.get() + kHistoryLength, 0.0f);
    sourcesMain_[s] = SourceMain{};
    sourcesMain_[s].open = true;
    Command c;
    c.type = Command::Type::OPEN;
    c.source = s;
    Send(c);
    return s;
}

void Mixer::CloseSource(int source) {
    SourceMain& sm = sourcesMain_[source];
    if (!sm.open) return;
    sm.open = false;
    sm.closing = true;
    sm.mainVoice = -1;
    Command c;
    c.type = Command::Type::CLOSE;
    c.source = source;
    Send(c);
}

void Mixer::SetParams(int source, float volume, float pan, bool mute, bool loop) {
    Source& s = sources_[source];
    s.volume.store(Clamp(volume, 0, 1), std::memory_order_relaxed);
    s.pan.store(Clamp(pan, -1, 1), std::memory_order_relaxed);
    s.mute.store(mute, std::memory_order_relaxed);
    s.loop.store(loop, std::memory_order_relaxed);
}

bool Mixer::Play(int source, const AudioClip& clip, bool main, float scale, double gridFrames) {
    SourceMain& sm = sourcesMain_[source];
    if (!sm.open || clip.empty()) return false;
    if (main) {
        if (sm.mainVoice >= 0) {
            Command stop;
            stop.type = Command::Type::STOP_VOICE;
            stop.voice = sm.mainVoice;
            Send(stop);
            MarkStopping(sm.mainVoice);
            sm.mainVoice = -1;
        }
        SetPaused(source, false);
    }
    if (freeVoices_.empty()) return false;
    const int v = freeVoices_.back();
    freeVoices_.pop_back();
    ++busyVoices_;
    const double grid = gridFrames > 0 && std::isfinite(gridFrames) ? gridFrames : 0;
    std::shared_ptr<ClipStream> stream;
    if (clip.streamed()) {
        // Read from where the mixer will most likely start it: where it starts when it applies
        // the command before mixing anything more (always so with the virtual backend). Any
        // other start is a skip ahead in the stream.
        const int64_t first = GridStart(framesMixed(), grid, clip.samples());
        stream = std::make_shared<ClipStream>(clip.shared(), first);
        stream->Fill();
        filler_.Add(stream);
    }
    voicesMain_[v] = VoiceMain{true, false, source, clip.shared(), stream};
    positions_[v].store(0, std::memory_order_relaxed);
    ++sm.voices;
    ++sm.live;
    if (main) sm.mainVoice = v;
    Command c;
    c.type = Command::Type::START;
    c.source = source;
    c.voice = v;
    c.clip = clip.shared().get();
    c.stream = stream.get();
    c.main = main;
    c.scale = Clamp(scale, 0, 1e6f);
    c.gridFrames = grid;
    Send(c);
    return true;
}

void Mixer::Stop(int source) {
    SourceMain& sm = sourcesMain_[source];
    if (!sm.open) return;
    sm.mainVoice = -1;
    SetPaused(source, false);
    for (int v = 0; v < kMaxVoices; ++v)
        if (voicesMain_[v].busy && voicesMain_[v].source == source) MarkStopping(v);
    Command c;
    c.type = Command::Type::STOP;
    c.source = source;
    Send(c);
}

void Mixer::SetPaused(int source, bool paused) {
    SourceMain& sm = sourcesMain_[source];
    if (!sm.open || sm.paused == paused) return;
    sm.paused = paused;
    Command c;
    c.type = paused ? Command::Type::PAUSE : Command::Type::RESUME;
    c.source = source;
    Send(c);
}

void Mixer::MarkStopping(int voice) {
    VoiceMain& vm = voicesMain_[voice];
    if (vm.stopping) return;
    vm.stopping = true;
    --sourcesMain_[vm.source].live;
}

int64_t Mixer::MainPosition(int source) const {
    const int v = sourcesMain_[source].mainVoice;
    return v < 0 ? 0 : positions_[v].load(std::memory_order_relaxed);
}

void Mixer::ReadHistory(int source, float* out, int count, int delay) const {
    const Source& s = sources_[source];
    count = std::clamp(count, 0, kMaxReadLength);
    const auto now =
        std::max<int64_t>(0, static_cast<int64_t>(framesMixed_.load(std::memory_order_acquire)) -
                                 std::clamp(delay, 0, kMaxReadDelay));
    const auto written =
        std::min(now, static_cast<int64_t>(s.written.load(std::memory_order_acquire)));
    // Frames before the first one mixed, and those since the source went idle, are silent.
    const int64_t begin = now - count;
    const int64_t from = std::max<int64_t>(begin, 0);
    const int64_t to = std::max(written, from);
    std::fill(out, out + (from - begin), 0.0f);
    for (int64_t i = from; i < to;) {
        const int64_t slot = i & (kHistoryLength - 1);
        const int64_t run = std::min(to - i, kHistoryLength - slot);
        std::memcpy(out + (i - begin), s.history.get() + slot, size_t(run) * sizeof(float));
        i += run;
    }
    std::fill(out + (to - begin), out + count, 0.0f);
}

void Mixer::Collect() {
    Report r;
    while (reports_.Pop(r)) {
        if (r.type == Report::Type::VOICE_ENDED) {
            VoiceMain& vm = voicesMain_[r.index];
            SourceMain& sm = sourcesMain_[vm.source];
            --sm.voices;
            if (!vm.stopping) --sm.live;
            if (sm.mainVoice == r.index) sm.mainVoice = -1;
            if (vm.stream) filler_.Remove(vm.stream.get());
            vm = VoiceMain{};
            freeVoices_.push_back(r.index);
            --busyVoices_;
        } else {
            sourcesMain_[r.index] = SourceMain{};
            freeSources_.push_back(r.index);
        }
    }
    filler_.ReportFailures();
}

// ---- mixing side ----

void Mixer::DrainCommands() {
    Command c;
    while (commands_.Pop(c))
        Apply(c);
}

void Mixer::EndVoice(int voice) {
    voices_[voice].source = -1;
    reports_.Push(Report{Report::Type::VOICE_ENDED, voice});
}

void Mixer::EndVoicesOf(Source& s) {
    for (int v = s.firstVoice; v >= 0;) {
        const int next = voices_[v].next;
        EndVoice(v);
        v = next;
    }
    s.firstVoice = -1;
}

void Mixer::Apply(const Command& c) {
    switch (c.type) {
        case Command::Type::OPEN: {
            Source& s = sources_[c.source];
            s.open = true;
            s.paused = false;
            s.firstVoice = -1;
            // The main thread cleared the history: it is silence up to here.
            s.written.store(framesMixed_.load(std::memory_order_relaxed),
                            std::memory_order_release);
            openSources_.push_back(c.source);
            break;
        }
        case Command::Type::CLOSE: {
            Source& s = sources_[c.source];
            EndVoicesOf(s);
            s.open = false;
            openSources_.erase(std::find(openSources_.begin(), openSources_.end(), c.source));
            reports_.Push(Report{Report::Type::SOURCE_CLOSED, c.source});
            break;
        }
        case Command::Type::START: {
            Source& s = sources_[c.source];
            Voice& v = voices_[c.voice];
            v.samples = c.clip->samples.data();
            v.stream = c.stream;
            v.frames = c.clip->frames;
            v.channels = c.clip->channels;
            // Commands are applied at the start of a piece: this is its first frame.
            v.position =
                GridStart(framesMixed_.load(std::memory_order_relaxed), c.gridFrames, v.frames);
            if (v.stream) v.stream->Skip((v.position - v.stream->first() + v.frames) % v.frames);
            v.source = c.source;
            v.scale = c.scale;
            v.main = c.main;
            v.grid = c.gridFrames;
            v.wait = 0;
            v.held = false;
            v.next = s.firstVoice;
            s.firstVoice = c.voice;
            break;
        }
        case Command::Type::STOP_VOICE: {
            Voice& v = voices_[c.voice];
            if (v.source < 0) break;  // it ran out before the stop arrived
            Source& s = sources_[v.source];
            if (s.firstVoice == c.voice) {
                s.firstVoice = v.next;
            } else {
                for (int p = s.firstVoice; p >= 0; p = voices_[p].next) {
                    if (voices_[p].next == c.voice) {
                        voices_[p].next = v.next;
                        break;
                    }
                }
            }
            EndVoice(c.voice);
            break;
        }
        case Command::Type::STOP:
            EndVoicesOf(sources_[c.source]);
            break;
        case Command::Type::PAUSE:
        case Command::Type::RESUME:
            sources_[c.source].paused = c.type == Command::Type::PAUSE;
            break;
    }
}

void Mixer::Mix(float* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        MixPiece(out, n);
        out += 2 * n;
        frames -= n;
    }
}

void Mixer::MixPiece(float* out, int frames) {
    DrainCommands();
    std::fill(out, out + 2 * frames, 0.0f);
    const bool listenerPaused = listenerPaused_.load(std::memory_order_relaxed);
    float* mono = mono_.data();
    const uint64_t first = framesMixed_.load(std::memory_order_relaxed);
    for (int s : openSources_) {
        Source& src = sources_[s];
        // An idle source costs nothing: its history reads as silence from `written` on.
        if (src.firstVoice < 0) continue;
        if (listenerPaused || src.paused) {
            for (int v = src.firstVoice; v >= 0; v = voices_[v].next)
                voices_[v].held = true;
            continue;
        }
        std::fill(mono, mono + frames, 0.0f);
        const float volume = src.volume.load(std::memory_order_relaxed);
        const float angle = (src.pan.load(std::memory_order_relaxed) + 1) * kQuarterPi;
        const float left = std::cos(angle);
        const float right = std::sin(angle);
        const bool mute = src.mute.load(std::memory_order_relaxed);
        const bool loop = src.loop.load(std::memory_order_relaxed);
        int prev = -1;
        for (int v = src.firstVoice; v >= 0;) {
            Voice& voice = voices_[v];
            const int next = voice.next;
            const bool alive =
                MixVoice(voice, out, mono, frames, first, volume, left, right, mute, loop);
            positions_[v].store(voice.position, std::memory_order_relaxed);
            if (alive) {
                prev = v;
            } else {
                if (prev < 0) {
                    src.firstVoice = next;
                } else {
                    voices_[prev].next = next;
                }
                EndVoice(v);
            }
            v = next;
        }
        WriteHistory(src, mono, frames, first);
    }
    framesMixed_.store(framesMixed_.load(std::memory_order_relaxed) + frames,
                       std::memory_order_release);
}

void Mixer::WriteHistory(Source& s, const float* mono, int frames, uint64_t first) {
    constexpr uint64_t kMask = kHistoryLength - 1;
    const uint64_t written = s.written.load(std::memory_order_relaxed);
    // Silence since the source went idle, once, for the part the ring still holds.
    const auto length = uint64_t(kHistoryLength);
    uint64_t i = std::max(written, first >= length ? first - length : 0);
    while (i < first) {
        const uint64_t run = std::min(first - i, length - (i & kMask));
        std::fill_n(s.history.get() + (i & kMask), run, 0.0f);
        i += run;
    }
    for (uint64_t j = 0; j < uint64_t(frames);) {
        const uint64_t slot = (first + j) & kMask;
        const uint64_t run = std::min(uint64_t(frames) - j, length - slot);
        std::copy_n(mono + j, run, s.history.get() + slot);
        j += run;
    }
    s.written.store(first + uint64_t(frames), std::memory_order_release);
}

bool Mixer::MixVoice(Voice& v, float* out, float* mono, int frames, uint64_t first, float volume,
                     float left, float right, bool mute, bool loop) {
    const float gain = volume * v.scale;
    const bool loops = loop && v.main;
    // A song on a grid comes back from a pause on it. It holds rather than skipping ahead: it
    // goes on exactly where it stopped, so nothing of it is lost, and a streamed song needs
    // nothing that its ring does not already hold (a skip of up to a bar would outrun the
    // ring and starve). The price is up to one bar of silence, heard as a count-in.
    if (v.held) {
        v.held = false;
        if (v.grid > 0) v.wait = GridWait(v.position, first, v.grid);
    }
    int done = 0;
    while (done < frames) {
        if (v.wait > 0) {
            const int n = static_cast<int>(std::min<int64_t>(frames - done, v.wait));
            v.wait -= n;
            done += n;
            continue;
        }
        const int64_t remaining = v.frames - v.position;
        if (remaining <= 0) {
            if (!loops || v.frames == 0) return false;
            v.position = 0;
            if (v.grid > 0) v.wait = GridWait(0, first + uint64_t(done), v.grid);
            continue;
        }
        const int n = static_cast<int>(std::min<int64_t>(frames - done, remaining));
        const float* p = nullptr;
        if (v.stream) {
            const int starved = v.stream->Take(streamed_.data(), n);
            if (starved > 0)
                starvedFrames_.store(starvedFrames_.load(std::memory_order_relaxed) + starved,
                                     std::memory_order_relaxed);
            p = streamed_.data();
        } else {
            p = v.samples + v.position * v.channels;
        }
        float* o = out + 2 * done;
        float* m = mono + done;
        if (v.channels == 1) {
            for (int i = 0; i < n; ++i) {
                const float x = p[i] * gain;
                m[i] += x;
                if (!mute) {
                    o[2 * i] += x * left;
                    o[2 * i + 1] += x * right;
                }
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const float l = p[2 * i] * gain;
                const float r = p[2 * i + 1] * gain;
                m[i] += l;
                if (!mute) {
                    o[2 * i] += l * left;
                    o[2 * i + 1] += r * right;
                }
            }
        }
        v.position += n;
        done += n;
    }
    // A clip that ends exactly with the piece is done now, and a loop reads position 0.
    if (v.position >= v.frames) {
        if (!loops) return false;
        v.position = 0;
        if (v.grid > 0) v.wait = GridWait(0, first + uint64_t(frames), v.grid);
    }
    return true;
}
