/*
 * Checks how MusicLoader and MusicShuffler pass from one piece to the next: which source and clip
 * come up, and how volume, pan and mute change during the cross-fade. The fixture wires a
 * component to its sources while its object is inactive, then activates it. The fade tests run a
 * frame to start the first piece, then move fadeStart into the past instead of waiting. A fade
 * spans 5 s, so a fadeStart 2.5 s back puts its progress p at 0.5.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "game/music/music_loader.h"
#include "game/music/music_shuffler.h"
#include "tests/game/music/music_fixture.h"

namespace {

class PlaylistTest : public MusicTest {
  protected:
    MusicLoader* NewLoader(int clips) {
        a = NewSource({}, "A");
        b = NewSource({}, "B");
        // Any volume but zero would do: it lets a test see that activating the loader is what
        // silences both sources.
        a->volume = b->volume = 0.8f;
        for (int i = 0; i < clips; ++i)
            clips_.push_back(Tone(200.0f + 100.0f * float(i), 10));
        GameObject* o = GameObject::Create("Loader");
        // Activation waits until songs, srcA and srcB are set, because the loader already acts on
        // its sources when the object becomes active.
        o->SetActive(false);
        auto* loader = o->AddComponent<MusicLoader>();
        loader->songs = clips_;
        loader->srcA = a;
        loader->srcB = b;
        o->SetActive(true);
        return loader;
    }
    MusicShuffler* NewShuffler(int sources) {
        GameObject* o = GameObject::Create("Shuffler");
        // As in NewLoader, the list of songs is filled before the object is activated.
        o->SetActive(false);
        auto* shuffler = o->AddComponent<MusicShuffler>();
        for (int i = 0; i < sources; ++i) {
            // sources_ keeps growing over calls, so after a second NewShuffler its indices no
            // longer match that shuffler's own songs.
            sources_.push_back(NewSource(Tone(300, 10), "Piece"));
            shuffler->songs.push_back(sources_.back());
        }
        o->SetActive(true);
        return shuffler;
    }

    // Both stay null until NewLoader runs; tests that build a shuffler use sources_ instead.
    AudioSource* a = nullptr;
    AudioSource* b = nullptr;
    std::vector<AudioClip> clips_;
    std::vector<AudioSource*> sources_;
};

TEST_F(PlaylistTest, LoaderPlaysTheListInOrderOnAlternatingSources) {
    MusicLoader* loader = NewLoader(3);
    EXPECT_EQ(a->volume, 0.0f) << "both sources start silent";
    EXPECT_EQ(b->volume, 0.0f);
    Frames(1);  // the first piece starts before the first frame
    EXPECT_EQ(a->clip, clips_[0]);
    EXPECT_TRUE(a->isPlaying());
    // The list has an odd length, so clip 0 was first heard on A and comes back on B: the source
    // follows the alternation, not the clip's index.
    const std::vector<std::pair<AudioSource*, int>> next{{b, 1}, {a, 2}, {b, 0}};
    for (auto [source, clip] : next) {
        loader->PlayNextSong();
        EXPECT_EQ(source->clip, clips_[size_t(clip)]);
        EXPECT_EQ(loader->currentSrc.get(), source);
        EXPECT_EQ(loader->currentSong, clip);
    }
}

TEST_F(PlaylistTest, LoaderFadeHalfWayAndAtCompletion) {
    MusicLoader* loader = NewLoader(2);
    Frames(1);
    // Half-way through the first fade: the new piece on A pans left, the old one right.
    loader->fadeStart = Time::time - 2.5f;
    // Calling Update directly evaluates the fade at exactly the p just set, which the 1e-5
    // tolerances need.
    loader->Update();
    EXPECT_NEAR(a->volume, 0.5f, 1e-5f);
    EXPECT_NEAR(a->panStereo, -0.5f, 1e-5f);
    EXPECT_NEAR(b->volume, 0.5f, 1e-5f);
    EXPECT_NEAR(b->panStereo, 0.5f, 1e-5f);

    loader->fadeStart = Time::time - 4.97f;  // p 0.994: still fading
    loader->Update();
    EXPECT_TRUE(loader->needsUpdate);
    // The fade ends slightly short of p 1: 4.97 / 5 = 0.994 goes on, 4.976 / 5 = 0.9952 finishes.
    // Finishing sets volume and pan to their exact end values, so the checks below compare without
    // a tolerance.
    loader->fadeStart = Time::time - 4.976f;  // p 0.9952: done
    loader->Update();
    EXPECT_FALSE(loader->needsUpdate);
    EXPECT_EQ(a->volume, 1.0f);
    EXPECT_EQ(a->panStereo, 0.0f);
    EXPECT_EQ(b->volume, 0.0f);
    EXPECT_EQ(b->panStereo, 0.0f);
    EXPECT_TRUE(b->mute);

    // The second piece comes in on B, drifting right while A drifts left.
    loader->PlayNextSong();
    loader->fadeStart = Time::time - 2.5f;
    loader->Update();
    EXPECT_NEAR(b->volume, 0.5f, 1e-5f);
    EXPECT_NEAR(b->panStereo, 0.5f, 1e-5f);
    EXPECT_NEAR(a->panStereo, -0.5f, 1e-5f);
    EXPECT_FALSE(b->mute) << "song mode is applied again while fading";
}

// Song mode is off before the loader exists, so no fade begins; later it goes off in the middle of
// a fade, which must mute both sources and stay pending.
TEST_F(PlaylistTest, LoaderFollowsSongModeOnlyWhileFading) {
    GameData::songModeOn = false;
    MusicLoader* loader = NewLoader(2);
    Frames(1);
    EXPECT_FALSE(loader->needsUpdate);
    EXPECT_FALSE(a->isPlaying()) << "nothing plays with song mode off";

    GameData::songModeOn = true;
    // Song mode has to be on before this call, since it is this call that starts the fade the next
    // lines interrupt.
    loader->PlayNextSong();
    Frames(1);
    GameData::songModeOn = false;
    Frames(1);
    EXPECT_TRUE(a->mute);
    EXPECT_TRUE(b->mute);
    EXPECT_TRUE(loader->needsUpdate) << "the fade waits while song mode is off";
}

TEST_F(PlaylistTest, ShufflerComesInFromAlternatingSides) {
    MusicShuffler* shuffler = NewShuffler(3);
    Frames(1);
    ASSERT_TRUE(shuffler->currentSrc);
    EXPECT_FALSE(shuffler->prevSrc) << "no piece fades out at first";
    // The direction names the side the new piece comes from, and it flips with the next piece:
    // RIGHT here, LEFT after PlayNextSong.
    EXPECT_EQ(shuffler->currentDirection, MusicShuffler::SoundDirection::RIGHT);
    shuffler->fadeStart = Time::time - 2.5f;
    shuffler->Update();
    EXPECT_NEAR(shuffler->currentSrc->volume, 0.5f, 1e-5f);
    EXPECT_NEAR(shuffler->currentSrc->panStereo, 0.5f, 1e-5f) << "from the right";

    AudioSource* first = shuffler->currentSrc.get();
    shuffler->PlayNextSong();
    ASSERT_NE(shuffler->currentSrc.get(), first);
    EXPECT_EQ(shuffler->prevSrc.get(), first);
    EXPECT_EQ(shuffler->currentDirection, MusicShuffler::SoundDirection::LEFT);
    shuffler->fadeStart = Time::time - 1.25f;  // p 0.25
    shuffler->Update();
    // At p 0.25 the new piece still has 1 - 0.25 = 0.75 of the way to the centre left, on the left
    // side, hence -0.75. The old piece mirrors it at +0.75, and its volume has dropped to 0.75.
    EXPECT_NEAR(shuffler->currentSrc->panStereo, -0.75f, 1e-5f) << "from the left";
    EXPECT_NEAR(first->panStereo, 0.75f, 1e-5f) << "the old piece jumped to the far side";
    EXPECT_NEAR(first->volume, 0.75f, 1e-5f);

    shuffler->fadeStart = Time::time - 5;
    shuffler->Update();
    EXPECT_FALSE(shuffler->needsUpdate);
    EXPECT_TRUE(first->mute);
    EXPECT_EQ(shuffler->currentSrc->volume, 1.0f);
    EXPECT_EQ(shuffler->currentSrc->panStereo, 0.0f);
}

TEST_F(PlaylistTest, ShufflerWithOneSourceFadesOnlyOnce) {
    MusicShuffler* shuffler = NewShuffler(1);
    Frames(1);
    EXPECT_EQ(shuffler->currentSrc.get(), sources_[0]);
    shuffler->fadeStart = Time::time - 5;
    // fadeStart lies a whole fade back, so this one frame completes the first fade.
    Frames(1);
    ASSERT_FALSE(shuffler->needsUpdate);
    // The only source is drawn again. Were it also taken as the previous piece, one source would
    // have to fade in and out at once, so prevSrc stays empty.
    shuffler->PlayNextSong();
    EXPECT_EQ(shuffler->currentSrc.get(), sources_[0]);
    EXPECT_FALSE(shuffler->prevSrc);
    EXPECT_FALSE(shuffler->needsUpdate) << "no fade starts";
}

// A repeat is redrawn at most 10 x count + 1 times: with one source, 12 draws in all.
TEST_F(PlaylistTest, ShufflerRedrawsARepeatABoundedNumberOfTimes) {
    MusicShuffler* shuffler = NewShuffler(1);
    // With one source every draw gives index 0, so a current song of 0 makes each draw a repeat
    // and forces the redraws up to their limit.
    shuffler->currentSong = 0;
    Random::InitState(99);
    shuffler->ShuffleSong();
    const uint32_t after = Random::NextUInt();
    // The generator's state serves as the draw counter: from the same seed, the next number agrees
    // after 1 first draw and 10 x 1 + 1 = 11 redraws, 12 in all.
    Random::InitState(99);
    for (int i = 0; i < 12; ++i)
        Random::Range(0, 1);
    EXPECT_EQ(after, Random::NextUInt());
    EXPECT_EQ(shuffler->currentSong, 0);

    // With two sources a repeat needs the first draw and all 21 redraws to repeat.
    MusicShuffler* two = NewShuffler(2);
    // Fifty seeds make it very unlikely that a missing redraw goes unnoticed, as about half of the
    // first draws would repeat song 1.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        Random::InitState(seed);
        two->currentSong = 1;
        // Compared with the shuffler's own list, because sources_[0] belongs to the one-source
        // shuffler built earlier.
        EXPECT_EQ(two->ShuffleSong().get(), two->songs[0].get()) << seed;
    }
}

TEST_F(PlaylistTest, QueueOrderWrapsToTheStart) {
    MusicShuffler* shuffler = NewShuffler(2);
    // An index far past the end must lead to the first piece. Adding one and taking the remainder
    // would not do: 1001 % 2 is 1, the second piece.
    shuffler->currentSong = 1000;
    EXPECT_EQ(shuffler->GetNextSongInQueue().get(), sources_[0]);
    EXPECT_EQ(shuffler->GetNextSongInQueue().get(), sources_[1]);
    EXPECT_EQ(shuffler->GetNextSongInQueue().get(), sources_[0]);
}

}  // namespace
