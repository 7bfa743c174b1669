/*
 * Turns an audio file into a padded 16-bit WAV in bounded pieces. The constructor writes a header
 * with zero sizes, then the leading silence; each later step reads frames, resamples them and
 * passes them to Emit, which keeps the byte count. At the end of the input the header is rewritten
 * with the real size and the temporary file is committed. A failure drops the output instead.
 */
#include "game/music/playable_copy.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_file_reader.h"

namespace {

constexpr int64_t kPieceFrames = 8192;

void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}
std::string WavHeader(int channels, uint32_t dataBytes) {
    constexpr int rate = PlayableCopyWriter::kRate;
    std::string h = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 gives the 36.
    Put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    Put32(h, 16);
    Put16(h, 1);
    Put16(h, uint32_t(channels));
    Put32(h, rate);
    Put32(h, uint32_t(rate * channels * 2));
    Put16(h, uint32_t(channels * 2));
    Put16(h, 16);
    h += "data";
    Put32(h, dataBytes);
    return h;
}

std::string StoreError() {
    return std::string("cannot be stored (") + std::strerror(errno) + ")";
}

}  // namespace

PlayableCopyWriter::PlayableCopyWriter(const std::string& from, const std::string& to, double pad)
    : from_(from) {
    std::string error;
    reader_ = AudioFileReader::Open(from, error);
    if (!reader_) {
        Fail(error);
        return;
    }
    channels_ = reader_->channels();
    out_.emplace(to);
    if (!out_->ok()) {
        Fail("cannot be stored: " + to + " cannot be created (" + std::strerror(errno) + ")");
        return;
    }
    const std::string placeholder = WavHeader(channels_, 0);
    if (!out_->Write(placeholder.data(), placeholder.size())) {
        Fail(StoreError());
        return;
    }
    resampler_.emplace(channels_, reader_->rate(), kRate);
    // Samples are interleaved, so 0.5 s in stereo is 24000 frames, or 48000 floats.
    const std::vector<float> silence(size_t(std::llround(pad * kRate)) * size_t(channels_), 0.0f);
    if (!Emit(silence)) Fail(StoreError());
    piece_.resize(size_t(kPieceFrames * channels_));
}

PlayableCopyWriter::~PlayableCopyWriter() = default;

// Callers build the message before the call, while errno still belongs to the failed operation;
// the resets here may change it.
void PlayableCopyWriter::Fail(std::string error) {
    error_ = std::move(error);
    done_ = true;
    out_.reset();  // removes the temporary file
    reader_.reset();
}

bool PlayableCopyWriter::Emit(const std::vector<float>& samples) {
    pcm_.resize(samples.size());
    // Clamping first keeps the result within int16_t: 1.5 becomes 32767 and -1.5 becomes -32767.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm_[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    dataBytes_ += pcm_.size() * 2;
    return out_->Write(pcm_.data(), pcm_.size() * 2);
}

bool PlayableCopyWriter::Step() {
    if (done_) return true;
    const int64_t n = reader_->Read(piece_.data(), kPieceFrames);
    if (n < 0) {
        Fail(from_ + " " + reader_->error());
        return true;
    }
    converted_.clear();
    // Zero frames means the end of the input, so what the resampler still owes is written before
    // the sizes are final.
    if (n == 0) {
        resampler_->Finish(converted_);
    } else {
        resampler_->Push({piece_.data(), size_t(n * channels_)}, converted_);
        frames_ += n;
    }
    if (!Emit(converted_)) {
        Fail(StoreError());
        return true;
    }
    if (n > 0) return false;
    const std::string header = WavHeader(channels_, uint32_t(dataBytes_));
    // The size test comes before the header is written, as the cast above wraps from 4 GiB on; the
    // 64 spare bytes keep 36 + dataBytes in range too.
    if (dataBytes_ > UINT32_MAX - 64 || !out_->WriteAt(header.data(), header.size(), 0) ||
        !out_->Commit()) {
        Fail(StoreError());
        return true;
    }
    done_ = true;
    out_.reset();
    reader_.reset();
    return true;
}

double PlayableCopyWriter::progress() const {
    if (done_) return 1;
    // Source frames are counted, so the silence adds nothing to the share.
    return reader_ ? reader_->ShareRead(frames_) : 0.5;
}

std::string WritePlayableCopy(const std::string& from, const std::string& to, double pad) {
    PlayableCopyWriter w(from, to, pad);
    while (!w.Step()) {
    }
    return w.error();
}
