/*
 * Decodes a song in pieces and feeds them to a beat analyser, so the caller decides how much work
 * a frame does. The constructor opens the file and either ends at once with an error or prepares
 * the reader, the analyser and one reused buffer. `Step` pushes pieces until the reader returns 0
 * frames, then spends further calls finishing the analysis. Success and failure both set `done_`
 * and free the reader and the analyser, leaving only the result.
 */
#include "game/music/song_file_analysis.h"

#include "engine/audio/audio_file_reader.h"

namespace {

// Frames decoded a step: a few milliseconds of work for any of the decoders.
constexpr int64_t kPieceFrames = 8192;

}  // namespace

SongFileAnalyser::SongFileAnalyser(const std::string& path) : path_(path) {
    reader_ = AudioFileReader::Open(path, result_.error);
    if (!reader_) {
        done_ = true;
        return;
    }
    result_.rate = reader_->rate();
    result_.channels = reader_->channels();
    result_.title = reader_->title();
    result_.artist = reader_->artist();
    analyser_.emplace(result_.rate, result_.channels);
    // One float per channel and frame: 16384 for stereo.
    piece_.resize(size_t(kPieceFrames * result_.channels));
    maxFrames_ = int64_t(kMaxSongSeconds * result_.rate);
}

SongFileAnalyser::~SongFileAnalyser() = default;

void SongFileAnalyser::Fail(std::string error) {
    result_.error = std::move(error);
    done_ = true;
    reader_.reset();
    analyser_.reset();
}

bool SongFileAnalyser::Step() {
    if (done_) return true;
    if (finishing_) {
        if (!analyser_->FinishStep()) return false;
        result_.beat = analyser_->Finish();
        done_ = true;
        reader_.reset();
        analyser_.reset();
        return true;
    }
    const int64_t n = reader_->Read(piece_.data(), kPieceFrames);
    if (n < 0) {
        // The message is built before `Fail` runs, which matters because `Fail` destroys the
        // reader that supplies it.
        Fail(path_ + " " + reader_->error());
        return true;
    }
    if (n == 0) {
        if (frames_ == 0) {
            Fail(path_ + " has no samples");
            return true;
        }
        // The analysis of what was read takes steps of its own.
        finishing_ = true;
        return false;
    }
    frames_ += n;
    // Counts frames really decoded, not the stated length. At 44100 Hz the limit is 39,690,000
    // frames, and a song of exactly that many passes.
    if (frames_ > maxFrames_) {
        Fail(path_ + " is longer than " + std::to_string(int(kMaxSongSeconds / 60)) + " minutes");
        return true;
    }
    analyser_->Push({piece_.data(), size_t(n * result_.channels)});
    return false;
}

double SongFileAnalyser::progress() const {
    if (done_) return 1;
    return reader_ ? reader_->ShareRead(frames_) : 0.5;
}

SongFileAnalysis AnalyseSongFile(const std::string& path) {
    SongFileAnalyser a(path);
    while (!a.Step()) {
    }
    return a.result();
}
