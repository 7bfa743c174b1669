#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/music/beat_analysis.h"

/// The player's own songs, kept in the data folder:
/// - `songs/`: the song files as the player gave them (copied in by `Add`, or put there by
///   hand), each with an optional lyric file of the same name ending in `.lrc`;
/// - `songs/analysed/ID.song`: what the analysis found, keyed by the file's hash (ID), so that
///   no file is analysed twice; `songs/analysed/ID.wav`: the song as the game plays it (16-bit,
///   48 kHz, streamed like the built-in songs), with silence before its first bar line so that
///   its bars start on whole bars from its first sample.
/// A song is listed once its `.song` file is written, which is the last step of adding it, so
/// an add that fails leaves nothing that is listed. Main thread (the analysis uses the engine's
/// spectrum).
namespace PlayerSongs {

/// Song files larger than this are refused before anything is read.
constexpr int64_t kMaxFileBytes = int64_t(600) << 20;

struct Song {
    std::string id;      // 16 hex digits of the file's hash
    std::string source;  // its file name in `songs/`
    std::string title;   // from its tags, else its file name without the extension
    std::string artist;
    BeatAnalysis beat;  // times from the file's first sample
    /// Silence before the file's first sample in the playable copy.
    double padSeconds = 0;
    int64_t sourceBytes = 0;
    int64_t sourceModified = 0;  // seconds since the epoch
    /// The tempo the game plays it at: the analysis', or 120 when it found no beat.
    float tempo() const { return beat.bpm > 0 ? float(beat.bpm) : 120.0f; }
};

std::string Folder();          // DATA/songs
std::string AnalysedFolder();  // DATA/songs/analysed
std::string AudioPath(const Song& song);
/// The song's lyric file (`songs/NAME.lrc` beside `songs/NAME.EXT`), whether or not it exists.
std::string LyricsPath(const Song& song);

struct AddResult {
    Song song;
    /// The file was added before (the same bytes): nothing was done.
    bool alreadyAdded = false;
    /// Empty on success; otherwise one line that names the file and says what is wrong.
    std::string error;
    bool ok() const { return error.empty(); }
};
/// Adding a song, a step at a time, so that the game can spread it over frames with a progress
/// bar: copies a song file (and its `.lrc`, if one lies beside it) into `songs/`, analyses it
/// and writes its playable copy and its analysis. A file that is not sound, is damaged, is
/// longer than 15 minutes, is larger than `kMaxFileBytes` or does not fit on the data folder's
/// disk is refused, and nothing stored changes; an add dropped before it is done (destroyed)
/// takes back what it wrote. The result is the same however the steps are spread.
class Adding {
  public:
    explicit Adding(const std::string& path);
    ~Adding();
    Adding(Adding&&) noexcept;
    Adding& operator=(Adding&&) noexcept;

    /// Works on the add for up to `seconds` (at least one piece of it); true once it is done.
    bool Step(double seconds);
    bool done() const { return stage_ == Stage::DONE; }
    /// 0 .. 1, rising with each step.
    double progress() const;
    const std::string& path() const { return path_; }
    /// The outcome, once done; it is also `LastRefusal`'s.
    const AddResult& result() const { return result_; }

  private:
    enum class Stage { HASH, ANALYSE, WRITE, COPY, DONE };
    struct Work;

    void StepOnce();
    void Commit();
    void Finish(std::string error);

    std::string path_;
    Stage stage_ = Stage::HASH;
    std::unique_ptr<Work> work_;
    AddResult result_;
};

/// A whole add at once (`Adding` stepped to its end).
AddResult Add(const std::string& path);
/// Why the last add refused its file, for the screen; empty after one that went well.
std::string& LastRefusal();
/// The files put in `songs/` by hand that have not been analysed yet, by name.
std::vector<std::string> NewFiles();
/// Adds each of `NewFiles` at once; returns one line for each file refused.
std::vector<std::string> AddNewFiles();
/// The songs added, by title.
std::vector<Song> List();
/// Corrects the song's tempo by `factor` (2 doubles it, 0.5 halves it: the reading a tracker
/// most often gets wrong), keeping its beats on the grid and its bars on whole bars of its
/// playable copy. False when the song is not there or the factor is neither.
bool ScaleTempo(const std::string& id, double factor);
/// Sets the song's grid from the player (its tempo tapped along): `bpm`, and a bar line at
/// `downbeatSeconds` of the song. Its playable copy is written again when its bars need other
/// silence before them. Empty on success; otherwise one line, and nothing changed.
std::string SetGrid(const std::string& id, double bpm, double downbeatSeconds);
/// Removes the song's file, lyric file, analysis and playable copy. False when it was not
/// there.
bool Remove(const std::string& id);

/// A song's `.song` file: one "key<TAB>value" line a field.
std::string SongFileText(const Song& song);
/// A `.song` file read back; nothing when it is damaged (no source file name or no tempo).
/// Fields out of range take their defaults.
std::optional<Song> ParseSongFile(const std::string& id, const std::string& text);

/// The FNV-1a hash of a file's bytes as 16 hex digits; empty when it cannot be read.
std::string HashFile(const std::string& path);

}  // namespace PlayerSongs
