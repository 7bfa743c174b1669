#pragma once

// Engine-internal: the mixer behind the audio module and the audio sources.
//
// Threads. The mixer has two sides. The main thread (the game) opens and closes sources,
// starts and stops voices and reads positions and recent output; the mixing side runs `Mix`
// (the device callback's thread with the device backend, the main thread itself with the
// virtual one). They share no lock: the main thread sends ordered commands through one
// single-producer/single-consumer queue, the mixing side reports voices that ended and sources
// it has let go through another, and continuous values (volume, pan, mute, loop, positions,
// the frame count, recent output) are atomics. `Mix` never allocates, locks or logs.
//
// Streams. A voice of a streamed clip gets its own stream (clip_stream.h), made and first
// filled by `Play`; the stream filler keeps it ahead of the mixer, on its own thread with the
// device backend and in `FillStreams` with the virtual one.
//
// Lifetimes. A voice is busy from `Play` until the mixing side reports that it ended; only then
// does the main thread reuse it and drop its reference to the clip, so the mixing side never
// touches freed samples. A source slot is reused only after the mixing side has let it go.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/spsc_queue.h"
#include "engine/audio/stream_filler.h"

class ClipStream;

class Mixer {
  public:
    static constexpr int kMaxSources = 256;
    static constexpr int kMaxVoices = 256;
    /// Per source, the most recent output of channel 0, for spectra (a power of two, twice the
    /// largest spectrum read so that a read never meets the writer).
    static constexpr int kHistoryLength = 32768;
    static constexpr int kMaxReadLength = kHistoryLength / 2;
    /// How far behind the latest frame a read may end (the output latency), still clear of the
    /// mixing side's next pieces.
    static constexpr int kMaxReadDelay = kHistoryLength / 4;
    /// `Mix` works in pieces of at most this many frames.
    static constexpr int kBlockFrames = 1024;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// Set for the virtual backend, where the main thread also mixes: a full command queue is
    /// then emptied at once instead of dropping the command.
    void SetSingleThreaded(bool value) { singleThreaded_ = value; }
    /// Starts the thread that reads streamed clips ahead (device backend).
    void StartStreamThread() { filler_.StartThread(); }
    /// Without that thread: reads every stream a full ring ahead, so that the next
    /// `ClipStream::kRingFrames` frames can be mixed without starving.
    void FillStreams() { filler_.FillAll(); }

    // ---- main thread ----

    /// A new source slot, or -1 when all are in use.
    int OpenSource();
    /// Stops the source's voices; the slot is reused once the mixing side has let go.
    void CloseSource(int source);
    /// The values the mixing side applies from its next piece on. Volume is clamped to [0, 1],
    /// pan to [-1, 1].
    void SetParams(int source, float volume, float pan, bool mute, bool loop);
    /// Starts `clip` on the source. The main voice replaces the source's previous main voice
    /// and unpauses the source; other voices (one-shots) overlap, scaled by `scale`, and never
    /// loop. False when the clip is empty or no voice is free. With `gridFrames` above 0 the
    /// voice starts at clip frame (first output frame mod `gridFrames`), so that the clip's
    /// grid of `gridFrames` from its first frame sounds exactly on the output's grid from 0,
    /// and it stays there: after a pause (of the source or the listener) it holds silent until
    /// the output's grid phase matches its own again, and when it loops it starts again from
    /// its first frame on the next grid line (at once for a clip of whole periods).
    bool Play(int source, const AudioClip& clip, bool main, float scale, double gridFrames = 0);
    /// Stops every voice of the source.
    void Stop(int source);
    /// Freezes or thaws every voice of the source.
    void SetPaused(int source, bool paused);
    void SetListenerPaused(bool paused) {
        listenerPaused_.store(paused, std::memory_order_relaxed);
    }

    bool HasMainVoice(int source) const { return sourcesMain_[source].mainVoice >= 0; }
    bool IsPaused(int source) const { return sourcesMain_[source].paused; }
    /// True while the source has a voice that has not run out and was not stopped.
    bool HasVoices(int source) const { return sourcesMain_[source].live > 0; }
    /// Frames into its clip of the main voice (0 without one), as of the latest piece mixed.
    int64_t MainPosition(int source) const;
    /// The source's most recent `count` samples of channel 0 (after volume, before pan and
    /// mute), oldest first, ending `delay` frames (at most `kMaxReadDelay`) before the last one
    /// mixed; `count` at most `kMaxReadLength`. Two block copies: an idle source wrote nothing
    /// and reads as silence.
    void ReadHistory(int source, float* out, int count, int delay = 0) const;
    /// Takes the mixing side's reports (and logs streamed files that failed). Call once per
    /// frame.
    void Collect();
    int busyVoices() const { return busyVoices_; }

    // ---- either thread ----

    uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_acquire); }
    /// Frames of streamed voices mixed as silence because their stream had not read them yet.
    uint64_t starvedFrames() const { return starvedFrames_.load(std::memory_order_relaxed); }

    // ---- mixing side ----

    /// Adds every playing voice into `out` (`frames` interleaved stereo frames, overwritten).
    void Mix(float* out, int frames);

  private:
    struct Command {
        enum class Type : uint8_t { OPEN, CLOSE, START, STOP_VOICE, STOP, PAUSE, RESUME };
        Type type = Type::OPEN;
        bool main = false;
        int source = 0;
        int voice = 0;
        const ClipData* clip = nullptr;
        ClipStream* stream = nullptr;
        float scale = 1;
        double gridFrames = 0;
    };
    struct Report {
        enum class Type : uint8_t { VOICE_ENDED, SOURCE_CLOSED };
        Type type = Type::VOICE_ENDED;
        int index = 0;
    };

    // Main-thread view.
    struct SourceMain {
        bool open = false;     // owned by a component
        bool closing = false;  // waiting for the mixing side to let go
        bool paused = false;
        int voices = 0;  // busy, including those told to stop
        int live = 0;    // neither run out nor told to stop
        int mainVoice = -1;
    };
    struct VoiceMain {
        bool busy = false;
        bool stopping = false;  // told to stop; the mixing side has not said so yet
        int source = -1;
        std::shared_ptr<const ClipData> clip;  // keeps the samples alive while mixed
        std::shared_ptr<ClipStream> stream;    // for a streamed clip
    };

    // Mixing-side state.
    struct Source {
        bool open = false;
        bool paused = false;
        int firstVoice = -1;
        std::atomic<float> volume{1};
        std::atomic<float> pan{0};
        std::atomic<bool> mute{false};
        std::atomic<bool> loop{false};
        // Channel 0 of the output frame with index i is at i mod kHistoryLength; frames from
        // `written` on were silent (the source was idle), so nothing is written for them.
        // Plain floats: a read only covers kMaxReadLength frames within the latest
        // kMaxReadLength + kMaxReadDelay, which the mixing side does not touch again until it
        // is kHistoryLength - kMaxReadLength - kMaxReadDelay frames further.
        std::unique_ptr<float[]> history;  // made by the main thread when opened
        std::atomic<uint64_t> written{0};
    };
    struct Voice {
        const float* samples = nullptr;
        ClipStream* stream = nullptr;  // instead of `samples`
        int64_t frames = 0;
        int64_t position = 0;
        int channels = 1;
        int source = -1;
        int next = -1;  // next voice of the same source
        float scale = 1;
        bool main = false;
        double grid = 0;    // frames of its grid, 0 for none
        int64_t wait = 0;   // output frames to stay silent before it goes on
        bool held = false;  // frozen by a pause since it last sounded
    };

    void Send(const Command& c);
    void MarkStopping(int voice);
    void Apply(const Command& c);
    void DrainCommands();
    void EndVoice(int voice);
    void EndVoicesOf(Source& s);
    void MixPiece(float* out, int frames);
    // Keeps `frames` frames of `mono` from output frame `first` on as the source's history.
    static void WriteHistory(Source& s, const float* mono, int frames, uint64_t first);
    // Adds one voice; false when it has run out.
    // `first` is the output frame of out[0].
    bool MixVoice(Voice& v, float* out, float* mono, int frames, uint64_t first, float volume,
                  float left, float right, bool mute, bool loop);

    bool singleThreaded_ = false;

    // Main thread.
    std::vector<SourceMain> sourcesMain_;
    std::vector<VoiceMain> voicesMain_;
    std::vector<int> freeSources_;
    std::vector<int> freeVoices_;
    int busyVoices_ = 0;

    // Shared.
    SpscQueue<Command, 8192> commands_;
    SpscQueue<Report, 1024> reports_;  // more than voices + sources: never full
    std::unique_ptr<Source[]> sources_;
    std::unique_ptr<std::atomic<int64_t>[]> positions_;  // per voice
    std::atomic<bool> listenerPaused_{false};
    std::atomic<uint64_t> framesMixed_{0};
    std::atomic<uint64_t> starvedFrames_{0};
    StreamFiller filler_;

    // Mixing side.
    std::vector<Voice> voices_;
    std::vector<int> openSources_;  // in opening order; capacity reserved up front
    std::vector<float> mono_;       // one piece of one source's channel 0
    std::vector<float> streamed_;   // one piece of one streamed voice
};
