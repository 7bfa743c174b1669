#include "game/music/song_file_analysis.h"

#include <memory>
#include <vector>

#include "engine/audio/audio_file_reader.h"

SongFileAnalysis AnalyseSongFile(const std::string& path, const SongPieceSink& each,
                                 const std::function<std::string(int, int)>& start) {
    SongFileAnalysis result;
    std::unique_ptr<AudioFileReader> reader = AudioFileReader::Open(path, result.error);
    if (!reader) return result;
    result.rate = reader->rate();
    result.channels = reader->channels();
    result.title = reader->title();
    result.artist = reader->artist();
    if (start) {
        result.error = start(result.rate, result.channels);
        if (!result.error.empty()) return result;
    }
    BeatAnalyser analyser(result.rate, result.channels);
    constexpr int64_t kPieceFrames = 8192;
    std::vector<float> piece(kPieceFrames * result.channels);
    const auto maxFrames = int64_t(kMaxSongSeconds * result.rate);
    int64_t frames = 0;
    for (;;) {
        const int64_t n = reader->Read(piece.data(), kPieceFrames);
        if (n < 0) {
            result.error = path + " " + reader->error();
            return result;
        }
        if (n == 0) break;
        frames += n;
        if (frames > maxFrames) {
            result.error =
                path + " is longer than " + std::to_string(int(kMaxSongSeconds / 60)) + " minutes";
            return result;
        }
        const std::span<const float> samples(piece.data(), size_t(n * result.channels));
        analyser.Push(samples);
        if (each) {
            result.error = each(samples);
            if (!result.error.empty()) return result;
        }
    }
    if (frames == 0) {
        result.error = path + " has no samples";
        return result;
    }
    result.beat = analyser.Finish();
    return result;
}
