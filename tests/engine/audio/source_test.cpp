#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/engine/audio/audio_fixture.h"

using namespace audio_test;

namespace {

// The DSP clock over a long headless run: every frame adds exactly 800 frames, whatever is
// paused, and a source advances exactly while it is neither paused nor under the listener
// pause. Ten minutes of frames.
TEST_F(AudioTest, DspClockIsExactOverALongRunWithPauses) {
    const int clipFrames = 48000 + 123;
    AudioSource* s = NewSource(Constant(0.25f, clipFrames));
    s->loop = true;
    s->Play();
    int64_t position = 0;
    for (int frame = 1; frame <= 36000; ++frame) {
        // Changes made during a frame apply to the audio mixed at the start of the next.
        const bool listener = (frame / 700) % 3 == 1;
        const bool sourcePaused = (frame / 1100) % 4 == 2;
        const bool scaleZero = (frame / 900) % 2 == 1;
        AudioListener::pause = listener;
        if (sourcePaused) {
            s->Pause();
        } else {
            s->UnPause();
        }
        Time::timeScale = scaleZero ? 0.0f : 1.0f;
        engine.RunFrame(1.0 / 60.0);

        ASSERT_EQ(AudioSettings::dspTime(), frame * static_cast<double>(kFrame) / 48000.0)
            << "frame " << frame;
        ASSERT_EQ(AudioSettings::smoothDspTime(), AudioSettings::dspTime());
        ASSERT_EQ(audio->lastMix().size(), 2u * kFrame);
        if (!listener && !sourcePaused) position = (position + kFrame) % clipFrames;
        ASSERT_EQ(s->timeSamples(), position) << "frame " << frame;
        ASSERT_EQ(s->isPlaying(), !sourcePaused);
        ASSERT_EQ(MixIsSilent(), listener || sourcePaused) << "frame " << frame;
    }
    EXPECT_EQ(AudioSettings::dspTime(), 600.0);
}

// Frames of uneven length: the total follows the summed real time to the nearest frame and
// never drifts, although no single frame is a whole number of output frames.
TEST_F(AudioTest, UnevenFramesNeverDrift) {
    const double deltas[] = {1.0 / 60, 1.0 / 144, 0.0123456, 1.0 / 30, 0.2, 1.0 / 59.94};
    long double total = 0;
    for (int frame = 0; frame < 12000; ++frame) {
        const double d = deltas[frame % 6];
        total += d;
        engine.RunFrame(d);
        const long long expected = std::llround(total * 48000.0L);
        ASSERT_EQ(std::llround(AudioSettings::dspTime() * 48000.0), expected) << "frame " << frame;
    }
}

TEST_F(AudioTest, OneShotsOverlapOnOneSource) {
    AudioClip click = Constant(0.25f, 100, "click");
    AudioSource* s = NewSource();
    s->PlayOneShot(click);
    s->PlayOneShot(click);  // the same frame: both sound, on top of each other
    s->PlayOneShot(click, 0.5f);
    EXPECT_FALSE(s->isPlaying());  // one-shots are not the main clip
    Frames(1);
    for (int i = 0; i < 100; ++i) {
        ASSERT_NEAR(Out(i, 0), 2.5f * 0.25f * kCentre, 1e-6f) << i;
        ASSERT_NEAR(Out(i, 1), 2.5f * 0.25f * kCentre, 1e-6f) << i;
    }
    EXPECT_EQ(Out(100, 0), 0.0f);

    // A one-shot overlaps the main clip too and follows the source's volume.
    s->clip = Constant(0.1f, 48000);
    s->volume = 0.5f;
    s->Play();
    s->PlayOneShot(click);
    Frames(1);
    EXPECT_NEAR(Out(0, 0), 0.5f * (0.1f + 0.25f) * kCentre, 1e-6f);
    EXPECT_NEAR(Out(150, 0), 0.5f * 0.1f * kCentre, 1e-6f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, MuteIsSilentButStillPlaysWhileVolumeZeroHasNoSpectrum) {
    std::vector<float> tone(48000);
    for (int i = 0; i < 48000; ++i)
        tone[i] = 0.5f * std::sin(2 * kPi * 750 * i / 48000.0);
    AudioClip clip = AudioClip::Create("tone", tone, 1, 48000);
    AudioSource* muted = NewSource(clip, "muted");
    AudioSource* quiet = NewSource(clip, "quiet");
    muted->mute = true;
    quiet->volume = 0;
    muted->Play();
    quiet->Play();
    Frames(3);
    EXPECT_TRUE(MixIsSilent());
    EXPECT_EQ(muted->timeSamples(), 3 * kFrame);
    EXPECT_EQ(quiet->timeSamples(), 3 * kFrame);
    EXPECT_TRUE(muted->isPlaying());
    EXPECT_TRUE(quiet->isPlaying());

    std::vector<float> a(1024), b(1024);
    muted->GetSpectrumData(a, 0, FFTWindow::RECTANGULAR);
    quiet->GetSpectrumData(b, 0, FFTWindow::RECTANGULAR);
    EXPECT_NEAR(a[32], 0.25f, 1e-4f);  // 750 Hz is bin 32 of 1024
    for (float x : b)
        ASSERT_EQ(x, 0.0f);

    muted->mute = false;  // heard from the next frame's audio
    Frames(1);
    EXPECT_NEAR(Out(1, 0), tone[3 * kFrame + 1] * kCentre, 1e-6f);
}

TEST_F(AudioTest, ConstantPowerPan) {
    struct Case {
        float pan;
        float left;
        float right;
    };
    const Case cases[] = {
        {-1, 1, 0},
        {-0.5f, 0.92387953f, 0.38268343f},
        {0, kCentre, kCentre},
        {0.5f, 0.38268343f, 0.92387953f},
        {1, 0, 1},
        {3, 0, 1},   // clamped
        {-2, 1, 0},  // clamped
    };
    AudioSource* mono = NewSource(Constant(0.5f, 48000));
    AudioSource* stereo =
        NewSource(AudioClip::Create("lr", std::vector<float>{0.5f, 0.25f}, 2, 48000));
    stereo->loop = true;
    stereo->volume = 0;
    mono->Play();
    stereo->Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        mono->panStereo = c.pan;
        Frames(1);
        EXPECT_NEAR(Out(10, 0), 0.5f * c.left, 1e-6f);
        EXPECT_NEAR(Out(10, 1), 0.5f * c.right, 1e-6f);
        // Constant power: the two gains' squares add up to 1 at every pan.
        const float l = Out(10, 0) / 0.5f, r = Out(10, 1) / 0.5f;
        EXPECT_NEAR(l * l + r * r, 1.0f, 1e-5f);
    }
    // A stereo clip's channels take the left and right gains.
    mono->volume = 0;
    stereo->volume = 1;
    stereo->panStereo = 0.5f;
    Frames(1);
    EXPECT_NEAR(Out(7, 0), 0.5f * 0.38268343f, 1e-6f);
    EXPECT_NEAR(Out(7, 1), 0.25f * 0.92387953f, 1e-6f);
}

TEST_F(AudioTest, LoopingRunsAcrossTheClipsEnd) {
    std::vector<float> ramp(1000);
    for (int i = 0; i < 1000; ++i)
        ramp[i] = i / 1000.0f;
    AudioClip clip = AudioClip::Create("ramp", ramp, 1, 48000);
    AudioSource* looped = NewSource(clip, "looped");
    looped->loop = true;
    looped->panStereo = -1;  // left only
    AudioSource* once = NewSource(clip, "once");
    once->panStereo = 1;  // right only
    looped->Play();
    once->Play();
    int64_t n = 0;
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        for (int i = 0; i < kFrame; ++i, ++n) {
            ASSERT_FLOAT_EQ(Out(i, 0), ramp[n % 1000]) << n;
            ASSERT_FLOAT_EQ(Out(i, 1), n < 1000 ? ramp[n] : 0.0f) << n;
        }
        EXPECT_TRUE(looped->isPlaying());
        EXPECT_EQ(looped->timeSamples(), n % 1000);
        EXPECT_EQ(once->isPlaying(), n < 1000) << "ends in the frame that reaches its end";
    }
    EXPECT_EQ(once->timeSamples(), 0);
    // Turning loop off lets the clip run out at its next end.
    looped->loop = false;
    Frames(1);
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioTest, PlayPauseResumeStop) {
    AudioSource* s = NewSource(Constant(0.5f, 48000));
    s->PlayOneShot(Constant(0.25f, 48000, "shot"));
    s->Play();
    Frames(2);
    EXPECT_EQ(s->timeSamples(), 2 * kFrame);

    s->Pause();  // the main clip and the one-shot freeze
    EXPECT_FALSE(s->isPlaying());
    Frames(2);
    EXPECT_TRUE(MixIsSilent());
    EXPECT_EQ(s->timeSamples(), 2 * kFrame);

    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_EQ(s->timeSamples(), 3 * kFrame);
    EXPECT_NEAR(Out(0, 0), 0.75f * kCentre, 1e-6f);

    s->Play();  // starts again from the beginning; the one-shot goes on
    Frames(1);
    EXPECT_EQ(s->timeSamples(), kFrame);

    s->Stop();  // stops everything
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
    Frames(1);
    EXPECT_TRUE(MixIsSilent());

    s->Pause();
    s->Play();  // Play after a pause plays
    Frames(1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(MixIsSilent());
}

TEST_F(AudioTest, ListenerPauseSilencesAndFreezesEverySource) {
    AudioSource* a = NewSource(Constant(0.5f, 48000), "a");
    AudioSource* b = NewSource(Constant(0.5f, 48000), "b");
    a->Play();
    b->Play();
    b->PlayOneShot(Constant(0.1f, 1600, "shot"));
    Frames(1);
    AudioListener::pause = true;
    Frames(3);
    EXPECT_TRUE(MixIsSilent());
    EXPECT_EQ(a->timeSamples(), kFrame);
    EXPECT_EQ(b->timeSamples(), kFrame);
    EXPECT_TRUE(a->isPlaying());  // still playing, only not heard
    std::vector<float> spectrum(64, 1.0f);
    a->GetSpectrumData(spectrum, 0, FFTWindow::HANNING);
    for (float x : spectrum)
        ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(AudioSettings::dspTime(), 4 * kFrame / 48000.0);

    AudioListener::pause = false;
    Frames(1);
    EXPECT_EQ(a->timeSamples(), 2 * kFrame);
    // The one-shot resumes where it froze: its second half is still to come.
    EXPECT_NEAR(Out(0, 0), (0.5f + 0.5f + 0.1f) * kCentre, 1e-6f);
    EXPECT_NEAR(Out(kFrame - 1, 0), (0.5f + 0.5f + 0.1f) * kCentre, 1e-6f);
    Frames(1);
    EXPECT_NEAR(Out(0, 0), (0.5f + 0.5f) * kCentre, 1e-6f);
}

TEST_F(AudioTest, CopiesStartStoppedAndPlayOnAwakeWhenAsked) {
    AudioSource* s = NewSource(Constant(0.5f, 48000));
    s->volume = 0.3f;
    s->loop = true;
    s->Play();
    Frames(2);

    auto* copy = Instantiate(s);
    ASSERT_NE(copy, s);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->timeSamples(), 0);
    EXPECT_EQ(copy->clip, s->clip);
    EXPECT_FLOAT_EQ(copy->volume, 0.3f);
    EXPECT_TRUE(copy->loop);
    EXPECT_TRUE(s->isPlaying());

    s->playOnAwake = true;
    auto* awake = Instantiate(s);
    EXPECT_TRUE(awake->isPlaying());
    Frames(1);
    EXPECT_EQ(awake->timeSamples(), kFrame);
    EXPECT_EQ(s->timeSamples(), 3 * kFrame);

    // Deactivating stops; activating again plays from the start when playOnAwake is set.
    awake->gameObject()->SetActive(false);
    EXPECT_FALSE(awake->isPlaying());
    awake->gameObject()->SetActive(true);
    EXPECT_TRUE(awake->isPlaying());
    Frames(1);
    EXPECT_EQ(awake->timeSamples(), kFrame);
}

TEST_F(AudioTest, SourcesAndVoicesAreReused) {
    // Far more sources over time than the mixer has slots, each destroyed after playing.
    AudioClip clip = Constant(0.5f, 100);
    for (int i = 0; i < 600; ++i) {
        AudioSource* s = NewSource(clip);
        s->Play();
        s->PlayOneShot(clip);
        if (i % 50 == 0) Frames(1);
        Destroy(s->gameObject());
        Frames(1);
    }
    EXPECT_EQ(Log::WarningCount() + Log::ErrorCount(), 0);

    // More one-shots at once than there are voices: one warning, the rest play.
    AudioSource* s = NewSource();
    for (int i = 0; i < 300; ++i)
        s->PlayOneShot(Constant(0.001f, 2000));
    EXPECT_EQ(Log::WarningCount(), 1);
    Frames(1);
    EXPECT_NEAR(Out(0, 0), 256 * 0.001f * kCentre, 1e-5f);
    Frames(3);  // they have run out; new ones play again
    s->PlayOneShot(clip);
    Frames(1);
    EXPECT_NEAR(Out(0, 0), 0.5f * kCentre, 1e-6f);
    EXPECT_EQ(Log::WarningCount(), 1);
}

TEST(AudioWithoutModule, SourcesAreSilentAndSafe) {
    Log::SetEcho(false, false);
    Log::Clear();
    Engine engine;
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->clip = AudioClip::Create("c", std::vector<float>(100, 0.5f), 1, 48000);
    s->Play();
    s->PlayOneShot(s->clip);
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
    std::vector<float> spectrum(64, 1.0f);
    s->GetSpectrumData(spectrum, 0, FFTWindow::RECTANGULAR);
    EXPECT_EQ(spectrum[0], 0.0f);
    EXPECT_EQ(AudioSettings::dspTime(), 0.0);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(AudioTest, PlayOnGridPutsTheClipsGridOnTheClocksGrid) {
    // A click at the start of every 1000-frame period of the clip.
    std::vector<float> clicks(10000, 0.0f);
    for (size_t i = 0; i < clicks.size(); i += 1000)
        clicks[i] = 1.0f;
    AudioSource* src = NewSource(AudioClip::Create("clicks", clicks, 1, 48000));
    Frames(7);  // 5600 frames mixed: the clock is 600 frames past a grid line
    src->PlayOnGrid(1000.0 / 48000.0);
    Frames(1);  // mixes output frames 5600 .. 6399
    for (int j = 0; j < kFrame; ++j)
        EXPECT_FLOAT_EQ(Out(j, 0), j == 400 ? kCentre : 0.0f) << "output frame " << 5600 + j;
    EXPECT_EQ(src->timeSamples(), 600 + kFrame);
}

}  // namespace
