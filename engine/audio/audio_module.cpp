/*
 * Drives the mixer either from the SDL device callback or from the main thread's frame step, and
 * derives the audio clocks from the mixer's count of mixed frames. The constructor tries the
 * device if asked and otherwise stays virtual. `BeginFrame` then passes source settings and the
 * listener pause to the mixer, and in virtual mode also mixes the frames that are due. Sources
 * reach the module through `Current()` and enter themselves by slot.
 */
#include "engine/audio/audio_module.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_stream.h"
#include "engine/audio/dsp_clock.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

// At 48 kHz one buffer lasts about 10.7 ms, which is the time the callback has to fill it.
constexpr int kDeviceFrames = 512;

}  // namespace

// Everything the audio thread touches. SDL holds its raw address as user data, so it lives on the
// heap and must outlast the open device.
struct AudioModule::Device {
    SDL_AudioDeviceID id = 0;
    Mixer* mixer = nullptr;
    DspClock clock{AudioSettings::outputSampleRate()};
    std::atomic<uint64_t> underruns{0};

    // SDL's audio thread. Nothing here allocates, locks or logs.
    static void SDLCALL Callback(void* user, Uint8* stream, int length) {
        auto* d = static_cast<Device*>(user);
        auto* out = reinterpret_cast<float*>(stream);
        // SDL gives the length in bytes: 4096 bytes of stereo float are 4096 / 8 = 512 frames.
        const int frames = length / static_cast<int>(2 * sizeof(float));
        const int64_t start = DspClock::NowNs();
        const uint64_t before = d->mixer->framesMixed();
        // Taken before mixing so that the comparison at the end shows whether this very buffer
        // starved.
        const uint64_t starved = d->mixer->starvedFrames();
        d->mixer->Mix(out, frames);
        // Published after the frame count, so the smooth clock never reads ahead of it; the
        // anchor is still the moment the device asked for this buffer.
        d->clock.Anchor(before, before + static_cast<uint64_t>(frames), start);
        // Voices added together can go beyond full scale, so the sum is limited to the range of
        // float output.
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        // For 512 frames this is 10666666 ns. A buffer that both starved and ran late still counts
        // as one underrun.
        const int64_t bufferNs = int64_t(frames) * 1000000000 / AudioSettings::outputSampleRate();
        if (d->mixer->starvedFrames() != starved || DspClock::NowNs() - start > bufferNs)
            d->underruns.fetch_add(1, std::memory_order_relaxed);
    }
};

AudioModule::AudioModule(AudioBackend wanted)
    : id_(nextId_++), mixer_(std::make_unique<Mixer>()), sources_(Mixer::kMaxSources, nullptr) {
    // A newer module takes over as the current one, and the destructor clears the pointer only if
    // it still refers to that module.
    current_ = this;
    AudioListener::pause = false;
    startUnscaled_ = Time::unscaledTimeAsDouble;
    if (wanted == AudioBackend::DEVICE) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning("Audio: no sound system ({}); sound is mixed without a device",
                         SDL_GetError());
        } else {
            auto device = std::make_unique<Device>();
            device->mixer = mixer_.get();
            SDL_AudioSpec want{};
            want.freq = AudioSettings::outputSampleRate();
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = kDeviceFrames;
            want.callback = &Device::Callback;
            want.userdata = device.get();
            SDL_AudioSpec have{};
            // No changes allowed: SDL converts to whatever the hardware wants, so the callback
            // always sees our format and buffer size.
            device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            // On failure the local `device` is dropped and `backend_` keeps its default, so the
            // module carries on as virtual.
            if (device->id == 0) {
                Log::Warning(
                    "Audio: no sound device could be opened ({}); sound is mixed "
                    "without a device",
                    SDL_GetError());
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                // The buffer being mixed is heard once the one SDL plays has played out.
                device->clock.SetLatencyFrames(kDeviceFrames + int(have.samples));
                // Moves the pointer, not the object, so the address given to SDL stays good.
                device_ = std::move(device);
                backend_ = AudioBackend::DEVICE;
                mixer_->StartStreamThread();
                // SDL opens devices paused, so the callback first runs here, after the latency is
                // set and the stream thread started.
                SDL_PauseAudioDevice(device_->id, 0);
            }
        }
    }
    mixer_->SetSingleThreaded(backend_ == AudioBackend::VIRTUAL);
}

// The device closes before any member is destroyed, because the callback uses the mixer through a
// raw pointer.
AudioModule::~AudioModule() {
    CloseDevice();
    if (current_ == this) current_ = nullptr;
}

void AudioModule::CloseDevice() {
    // Makes a second call harmless, such as the destructor's after an explicit close, and keeps
    // the SDL subsystem from being quit twice.
    if (!device_ || device_->id == 0) return;
    SDL_CloseAudioDevice(device_->id);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The `Device` object is kept so that its latency and underrun count can still be read.
    // `backend_` stays DEVICE too, so `BeginFrame` does not start mixing virtually.
    device_->id = 0;
}

void AudioModule::BeginFrame() {
    mixer_->Collect();
    // Source settings and the pause go in before the virtual mix below, so that mix already uses
    // them.
    PushSourceParams();
    mixer_->SetListenerPaused(AudioListener::pause);
    if (backend_ == AudioBackend::VIRTUAL) {
        const double elapsed = Time::unscaledTimeAsDouble - startUnscaled_;
        // Works from the total elapsed time, so rounding does not add up: at 0.5 s the target is
        // 24000, and with 23200 mixed this frame adds 800.
        const auto target = static_cast<uint64_t>(
            std::llround(std::max(0.0, elapsed) * AudioSettings::outputSampleRate()));
        const uint64_t mixed = mixer_->framesMixed();
        // Both counts are unsigned, so the comparison prevents a wrap to a huge number when the
        // target is not ahead.
        const uint64_t frames = target > mixed ? target - mixed : 0;
        lastMix_.resize(2 * frames);
        // Streams are read here, between pieces no longer than their rings, so that virtual
        // runs never starve and stay repeatable.
        constexpr uint64_t kStep = ClipStream::kRingFrames;
        for (uint64_t done = 0; done < frames; done += kStep) {
            mixer_->FillStreams();
            // `done` counts frames and the buffer holds two floats for each, hence the factor 2.
            mixer_->Mix(lastMix_.data() + 2 * done,
                        static_cast<int>(std::min(kStep, frames - done)));
        }
        mixer_->Collect();
    }
    // Arms the warning again once a voice is free, so a long crowded stretch logs once.
    if (mixer_->busyVoices() < Mixer::kMaxVoices) reportedNoVoice_ = false;
    if (device_) underrunLog_.Note(underruns(), dspTime());
}

void AudioModule::PushSourceParams() {
    for (AudioSource* s : sources_)
        if (s) s->PushParams();
}

uint64_t AudioModule::starvedFrames() const {
    return mixer_->starvedFrames();
}

double AudioModule::outputLatency() const {
    return double(outputLatencyFrames()) / AudioSettings::outputSampleRate();
}

int AudioModule::outputLatencyFrames() const {
    return device_ ? device_->clock.latencyFrames() : 0;
}

uint64_t AudioModule::underruns() const {
    return device_ ? device_->underruns.load(std::memory_order_relaxed) : 0;
}

double AudioModule::dspTime() const {
    // Follows the mixer's count, so with a device it moves in steps of a buffer; `smoothDspTime`
    // fills in between them.
    return static_cast<double>(mixer_->framesMixed()) / AudioSettings::outputSampleRate();
}

double AudioModule::smoothDspTime() {
    if (!device_) return dspTime();
    return device_->clock.Read(DspClock::NowNs());
}

void AudioModule::Register(int slot, AudioSource* source) {
    // The table has `Mixer::kMaxSources` entries and the slot is not checked here, so callers must
    // stay in range. The pointer is not owned: a source has to unregister before it dies, or
    // `PushSourceParams` would call a dead object.
    sources_[slot] = source;
}

void AudioModule::Unregister(int slot) {
    sources_[slot] = nullptr;
}

void AudioModule::ReportNoVoice() {
    if (reportedNoVoice_) return;
    reportedNoVoice_ = true;
    Log::Warning("Audio: more than {} sounds at once; the newest ones are not played",
                 Mixer::kMaxVoices);
}
