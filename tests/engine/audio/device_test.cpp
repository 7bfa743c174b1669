#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_test_util.h"

namespace {

// Picks SDL's audio driver for one test.
class DriverScope {
  public:
    explicit DriverScope(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~DriverScope() { unsetenv("SDL_AUDIODRIVER"); }
};

AudioSource* NewSource(float value, int frames) {
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = AudioClip::Create("c", std::vector<float>(frames, value), 1, 48000);
    return s;
}

// SDL's dummy driver calls back from its own thread at the device rate, as a sound card
// would: the device path (queues, reports, the smoothed clock) runs for real.
TEST(AudioDevice, MixesOnTheDeviceThread) {
    Log::SetEcho(false, false);
    Log::Clear();
    DriverScope driver("dummy");
    Engine engine;
    auto* audio = engine.AddModule<AudioModule>(AudioBackend::DEVICE);
    if (audio->backend() != AudioBackend::DEVICE) GTEST_SKIP() << "SDL has no dummy driver";

    AudioSource* once = NewSource(0.5f, 2400);  // 50 ms
    AudioSource* looped = NewSource(0.25f, 1000);
    looped->loop = true;
    once->Play();
    looped->Play();
    once->PlayOneShot(once->clip);

    using Clock = std::chrono::steady_clock;
    auto runUntil = [&](double dsp) {
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        double lastSmooth = 0;
        while (AudioSettings::dspTime() < dsp && Clock::now() < giveUp) {
            engine.RunFrame(1.0 / 60.0);
            const double before = AudioSettings::dspTime();
            const double smooth = AudioSettings::smoothDspTime();
            const double after = AudioSettings::dspTime();
            EXPECT_GE(smooth, lastSmooth);
            // The frame being heard: the output latency behind the frames mixed, and at most
            // the buffer being played further behind, plus one being published.
            EXPECT_LE(smooth, std::max(0.0, after - audio->outputLatency()));
            EXPECT_GE(smooth, before - audio->outputLatency() - 2 * 512 / 48000.0);
            lastSmooth = smooth;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        engine.RunFrame(1.0 / 60.0);
    };
    runUntil(0.3);
    ASSERT_GE(AudioSettings::dspTime(), 0.3) << "the device never called back";
    EXPECT_DOUBLE_EQ(audio->outputLatency(), 1024 / 48000.0) << "our buffer and SDL's";
    const auto frames = static_cast<int64_t>(AudioSettings::dspTime() * 48000 + 0.5);
    EXPECT_EQ(frames % 512, 0) << "the clock steps by whole device buffers";
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());

    // The listener pause freezes the looping source while the clock runs on.
    AudioListener::pause = true;
    engine.RunFrame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let a callback see it
    const int frozen = looped->timeSamples();
    runUntil(AudioSettings::dspTime() + 0.1);
    EXPECT_EQ(looped->timeSamples(), frozen);
    AudioListener::pause = false;
    runUntil(AudioSettings::dspTime() + 0.1);
    EXPECT_NE(looped->timeSamples(), frozen);

    // Sources come and go while the device mixes.
    for (int i = 0; i < 400; ++i) {
        AudioSource* s = NewSource(0.1f, 300);
        s->Play();
        s->PlayOneShot(s->clip, 0.5f);
        if (i % 10 != 0) Destroy(s->gameObject());
        engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// A streamed clip over the device: the stream thread reads it ahead of the callback for longer
// than one ring, so that no frame is heard as silence.
TEST(AudioDevice, StreamsAClipAheadOfTheCallback) {
    Log::SetEcho(false, false);
    Log::Clear();
    DriverScope driver("dummy");
    const std::string path =
        (std::filesystem::temp_directory_path() / ("la_device_" + std::to_string(::getpid())))
            .string() +
        ".wav";
    std::vector<double> song = audio_test::Sine(330, 48000, 3 * 48000, 0.5, 2);
    std::ofstream(path, std::ios::binary) << audio_test::WavBytes(song, 2, 48000, 16);
    Engine engine;
    auto* audio = engine.AddModule<AudioModule>(AudioBackend::DEVICE);
    if (audio->backend() != AudioBackend::DEVICE) {
        std::filesystem::remove(path);
        GTEST_SKIP() << "SDL has no dummy driver";
    }
    ClipLoad load = AudioClip::Stream(path);
    ASSERT_TRUE(load.ok() && load.clip.streamed());
    auto* s = GameObject::Create("song")->AddComponent<AudioSource>();
    s->clip = load.clip;
    s->PlayOnGrid(0.5);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (AudioSettings::dspTime() < 2.0 && std::chrono::steady_clock::now() < giveUp) {
        engine.RunFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    EXPECT_GE(AudioSettings::dspTime(), 2.0);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio->starvedFrames(), 0u);
    std::vector<float> recent(4800);
    s->GetOutputData(recent, 0);
    EXPECT_NEAR(audio_test::ToneAmplitude(recent.data(), 4800, 1, 0, 330, 48000), 0.5, 0.01);
    EXPECT_EQ(Log::ErrorCount(), 0);
    std::filesystem::remove(path);
}

TEST(AudioDevice, FallsBackToVirtualWithOneLogLine) {
    Log::SetEcho(false, false);
    Log::Clear();
    DriverScope driver("no_such_driver");
    Engine engine;
    auto* audio = engine.AddModule<AudioModule>(AudioBackend::DEVICE);
    EXPECT_EQ(audio->backend(), AudioBackend::VIRTUAL);
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_TRUE(Log::Contains("Audio:"));
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(AudioSettings::dspTime(), 800 / 48000.0);  // and mixes virtually from then on
    EXPECT_EQ(audio->outputLatency(), 0.0);
    EXPECT_EQ(audio->underruns(), 0u);
}

}  // namespace
