/*
 * Turns a source's authored fields and calls into commands on one mixer slot of the current audio
 * module. Starting a sound opens the slot on first use, pushes the current parameters, then asks
 * the mixer for a voice. The other playback calls and queries work on an existing slot and do
 * nothing, or read as stopped, without one. The slot number is kept together with its module's id,
 * so a slot from an earlier module is not used on a later one.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace {

// Main thread only: one read of recent output at a time.
std::vector<float>& Scratch() {
    // Sized for the largest spectrum, which needs two samples per bin: 2 * 8192 = 16384 floats.
    static std::vector<float> scratch(2 * Spectrum::kMaxBins);
    return scratch;
}

}  // namespace

AudioSource::AudioSource() {
    receivesFrameSteps_ = false;
}

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      playOnAwake(o.playOnAwake),
      loop(o.loop),
      mute(o.mute),
      volume(o.volume),
      panStereo(o.panStereo) {}

AudioSource::~AudioSource() {
    // A slot whose module has gone or been replaced is not handed back: its number could belong to
    // another source in the new module.
    if (!HasSlot()) return;
    AudioModule* m = AudioModule::Current();
    m->Unregister(slot_);
    m->mixer().CloseSource(slot_);
}

// True also means `AudioModule::Current()` is not null, which callers rely on when they
// dereference it unchecked.
bool AudioSource::HasSlot() const {
    AudioModule* m = AudioModule::Current();
    return slot_ >= 0 && m && m->id() == moduleId_;
}

bool AudioSource::Ensure() {
    if (HasSlot()) return true;
    AudioModule* m = AudioModule::Current();
    if (!m) return false;
    const int slot = m->mixer().OpenSource();
    if (slot < 0) {
        // The flag is shared with the bin count and channel checks, so a source logs only the
        // first of these errors.
        if (!reportedBadCall_)
            Log::Error("Audio: more than {} audio sources; \"{}\" stays silent", Mixer::kMaxSources,
                       gameObject() ? name() : std::string("?"));
        reportedBadCall_ = true;
        return false;
    }
    // Slot and id must both be set before `PushParams`, which returns early unless `HasSlot`
    // holds.
    slot_ = slot;
    moduleId_ = m->id();
    m->Register(slot_, this);
    PushParams();
    return true;
}

void AudioSource::PushParams() {
    if (!HasSlot()) return;
    AudioModule::Current()->mixer().SetParams(slot_, volume, panStereo, mute, loop);
}

void AudioSource::Play() {
    // An empty clip returns before anything changes, so a main clip already playing goes on.
    if (clip.empty() || !Ensure()) return;
    PushParams();
    if (!AudioModule::Current()->mixer().Play(slot_, clip, true, 1))
        AudioModule::Current()->ReportNoVoice();
}

void AudioSource::PlayOnGrid(double periodSeconds) {
    if (clip.empty() || !Ensure()) return;
    PushParams();
    // A period of 2 s gives 96000 frames. The value stays fractional because a period need not be
    // whole frames: 1/7 s is about 6857.14.
    const double gridFrames = periodSeconds * AudioSettings::outputSampleRate();
    if (!AudioModule::Current()->mixer().Play(slot_, clip, true, 1, gridFrames))
        AudioModule::Current()->ReportNoVoice();
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (oneShot.empty() || !Ensure()) return;
    PushParams();
    if (!AudioModule::Current()->mixer().Play(slot_, oneShot, false, volumeScale))
        AudioModule::Current()->ReportNoVoice();
}

void AudioSource::Stop() {
    if (HasSlot()) AudioModule::Current()->mixer().Stop(slot_);
}

void AudioSource::Pause() {
    if (HasSlot()) AudioModule::Current()->mixer().SetPaused(slot_, true);
}

void AudioSource::UnPause() {
    if (HasSlot()) AudioModule::Current()->mixer().SetPaused(slot_, false);
}

bool AudioSource::isPlaying() const {
    if (!HasSlot()) return false;
    const Mixer& m = AudioModule::Current()->mixer();
    return m.HasMainVoice(slot_) && !m.IsPaused(slot_);
}

int AudioSource::timeSamples() const {
    if (!HasSlot()) return 0;
    return static_cast<int>(AudioModule::Current()->mixer().MainPosition(slot_));
}

float AudioSource::time() const {
    return static_cast<float>(timeSamples()) / AudioSettings::outputSampleRate();
}

// Counts one-shots and honours the listener pause, unlike `isPlaying`.
bool AudioSource::Audible() const {
    if (!HasSlot() || AudioListener::pause) return false;
    const Mixer& m = AudioModule::Current()->mixer();
    return m.HasVoices(slot_) && !m.IsPaused(slot_);
}

bool AudioSource::CheckChannel(int channel, const char* what) {
    if (channel == 0) return true;
    if (!reportedBadCall_)
        Log::Error("Audio: {} of \"{}\" asked for channel {}; only channel 0 is kept", what,
                   gameObject() ? name() : std::string("?"), channel);
    reportedBadCall_ = true;
    return false;
}

void AudioSource::GetSpectrumData(float* samples, int count, int channel, FFTWindow window) {
    if (count <= 0) return;
    // Cleared before the checks, so each early return below leaves zeros in the caller's buffer.
    std::fill(samples, samples + count, 0.0f);
    if (!Spectrum::IsValidBinCount(count)) {
        if (!reportedBadCall_)
            Log::Error(
                "Audio: spectrum of \"{}\" asked for {} bins; give a power of two from "
                "{} to {}",
                gameObject() ? name() : std::string("?"), count, Spectrum::kMinBins,
                Spectrum::kMaxBins);
        reportedBadCall_ = true;
        return;
    }
    if (!CheckChannel(channel, "spectrum") || !Audible()) return;
    std::vector<float>& recent = Scratch();
    AudioModule* m = AudioModule::Current();
    m->mixer().ReadHistory(slot_, recent.data(), 2 * count, m->outputLatencyFrames());
    Spectrum::Compute(recent.data(), count, window, samples);
}

void AudioSource::GetSpectrumData(std::vector<float>& samples, int channel, FFTWindow window) {
    GetSpectrumData(samples.data(), static_cast<int>(samples.size()), channel, window);
}

void AudioSource::GetOutputData(float* samples, int count, int channel) {
    if (count <= 0) return;
    std::fill(samples, samples + count, 0.0f);
    // No `Audible` check here: a paused source still reads its recorded history, where its
    // spectrum reads zeros.
    if (!CheckChannel(channel, "output data") || !HasSlot()) return;
    // Older samples than the mixer keeps read as zeros, at the start.
    const int kept = std::min(count, Mixer::kMaxReadLength);
    AudioModule* m = AudioModule::Current();
    // Aligned to the end of the buffer: for a count of 20000 with 16384 kept, the first 3616
    // samples stay zero.
    m->mixer().ReadHistory(slot_, samples + (count - kept), kept, m->outputLatencyFrames());
}

void AudioSource::GetOutputData(std::vector<float>& samples, int channel) {
    GetOutputData(samples.data(), static_cast<int>(samples.size()), channel);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty() && !isPlaying()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}
