/*
 * Looks up the lyric line afresh from the music clock's bar position on each call, so no copy of
 * the line is kept here. The ground display is rewritten from that lookup, while a pooled object
 * gets its text once, at spawn. Every spawn overload ends in the one taking a rotation, the only
 * place that uses the pool.
 */
#include "game/lyrics/lyric_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_manager.h"
#include "game/music/music_timing.h"
#include "game/services/object_pooler.h"

void LyricSpawner::Start() {
    if (lyrics) lyrics->ConstructList();
}

void LyricSpawner::Update() {
    if (GameManager::isPaused || !groundLyrics) return;
    groundLyrics->WriteText(GetRecentLyric());
}

std::string LyricSpawner::GetRecentLyric() {
    MusicTiming* clock = MusicTiming::Main.get();
    if (!lyrics || !clock) {
        // The flag is never cleared, so repeated calls from Update log this once per spawner; the
        // lookup itself recovers as soon as both exist.
        if (!reportedMissing_)
            Log::Error("LyricSpawner: needs a lyric sheet and a loaded MusicTiming clock");
        reportedMissing_ = true;
        return LyricManager::fallbackLine;
    }
    return lyrics->GetLyricAt(clock->BarPosition());
}

void LyricSpawner::SpawnLyrics() {
    SpawnLyricAt(transform()->position());
}

void LyricSpawner::SpawnLyrics(Vector3 pos) {
    SpawnLyricAt(pos);
}

GameObject* LyricSpawner::SpawnLyricAt(Vector3 pos) {
    return SpawnLyricAt(pos, Quaternion::identity());
}

GameObject* LyricSpawner::SpawnLyricAt(Vector3 pos, Quaternion rot) {
    if (!pooler) {
        Log::Error("LyricSpawner: no ObjectPooler set on \"{}\"", name());
        return nullptr;
    }
    GameObject* object = pooler->SpawnFromPool(lyricTag, pos, rot);
    if (!object) return nullptr;
    LyricDisplay* display = object->GetComponentInChildren<LyricDisplay>(true);
    // An object without a display is still returned, so a non-null result does not mean text was
    // written.
    if (display)
        display->WriteText(GetRecentLyric());
    else
        Log::Error("LyricSpawner: the \"lyric\" pool's objects carry no LyricDisplay");
    return object;
}

GameObject* LyricSpawner::SpawnLyricAt(Vector3 pos, Vector3 lookTarget) {
    GameObject* object = SpawnLyricAt(pos);
    if (object) object->transform()->LookAt(lookTarget);
    return object;
}
