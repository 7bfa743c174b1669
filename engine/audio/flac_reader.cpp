/*
 * Decodes a FLAC file through libFLAC's callbacks into interleaved float samples that the caller
 * pulls in amounts of its choosing. Start opens the file and must succeed before the first Read,
 * because the metadata callback fills in the channel count and bit depth that the write callback
 * relies on. Read steps the decoder, whose callbacks run inside that call and append whole blocks
 * to a pending buffer, then copies out the frames asked for. Failures inside callbacks are passed
 * on through a flag tested after each step.
 */
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/audio/clip_decoders.h"
#include "engine/audio/file_readers.h"

namespace {

// Must stay at one address once started, since the decoder keeps a raw pointer to it for the
// callbacks.
class FlacReader : public AudioFileReader {
  public:
    FlacReader() : decoder_(FLAC__stream_decoder_new()) {}
    ~FlacReader() override {
        if (decoder_) FLAC__stream_decoder_delete(decoder_);
    }

    // Reads up to the first audio frame: the stream's format and its tags.
    bool Start(const std::string& path, std::string& error) {
        if (!decoder_) {
            error = path + " cannot be decoded (out of memory)";
            return false;
        }
        FLAC__stream_decoder_set_md5_checking(decoder_, false);
        // Without this request libFLAC delivers only STREAMINFO, and title and artist would stay
        // unset.
        FLAC__stream_decoder_set_metadata_respond(decoder_, FLAC__METADATA_TYPE_VORBIS_COMMENT);
        if (FLAC__stream_decoder_init_file(decoder_, path.c_str(), &FlacReader::OnWrite,
                                           &FlacReader::OnMetadata, &FlacReader::OnError,
                                           this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
            error = path + " cannot be read";
            return false;
        }
        // The flag is tested as well as the result because a decoding error reaches OnError
        // without necessarily making the call return false.
        if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_) || failed_) {
            error = path + " is damaged (its FLAC headers)";
            return false;
        }
        if (channels_ < 1 || channels_ > 2) {
            error = path + " has " + std::to_string(channels_) +
                    " channels (only mono and stereo are read)";
            return false;
        }
        if (rate_ < kMinClipRate || rate_ > kMaxClipRate) {
            error = path + " has an unsupported sample rate of " + std::to_string(rate_) + " Hz";
            return false;
        }
        return true;
    }

    int64_t Read(float* out, int64_t frames) override {
        // Both sides count floats, not frames. With stereo blocks of 4096 frames, a first Read of
        // 1000 needs 2000 floats, decodes 8192 and leaves 6192 for later calls.
        while (int64_t(pending_.size() - taken_) < frames * channels_ && !ended_) {
            if (pending_.size() == taken_) {
                pending_.clear();
                taken_ = 0;
            }
            if (!FLAC__stream_decoder_process_single(decoder_) || failed_) {
                error_ = "is damaged";
                return -1;
            }
            // Reaching the end is not a failed step, so it shows only in the state.
            const FLAC__StreamDecoderState s = FLAC__stream_decoder_get_state(decoder_);
            if (s == FLAC__STREAM_DECODER_END_OF_STREAM) ended_ = true;
            if (s == FLAC__STREAM_DECODER_ABORTED || s == FLAC__STREAM_DECODER_OGG_ERROR ||
                s == FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR) {
                error_ = "is damaged";
                return -1;
            }
        }
        // Near the end this is less than asked: with 96 frames left, a request for 1000 returns 96
        // and the next returns 0.
        const int64_t n = std::min<int64_t>(frames, int64_t(pending_.size() - taken_) / channels_);
        if (n <= 0) return 0;  // the end: nothing pending (and no buffer to copy from)
        std::memcpy(out, pending_.data() + taken_, size_t(n * channels_) * sizeof(float));
        taken_ += size_t(n * channels_);
        return n;
    }

  private:
    static FLAC__StreamDecoderWriteStatus OnWrite(const FLAC__StreamDecoder*,
                                                  const FLAC__Frame* frame,
                                                  const FLAC__int32* const buffer[], void* self) {
        auto* r = static_cast<FlacReader*>(self);
        // A frame that changes the stream's format is damage, not music.
        if (int(frame->header.channels) != r->channels_ || r->bits_ <= 0) {
            // A bit depth still at 0 means no STREAMINFO came first, and the shift below would be
            // by -1.
            r->failed_ = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // Full scale maps to [-1, 1): at 16 bits the divisor is 32768, so -32768 becomes -1 and
        // 16384 becomes 0.5.
        const float scale = 1.0f / float(1u << (r->bits_ - 1));
        // libFLAC hands over one array per channel; this order interleaves them as left, right,
        // left, right.
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            for (int c = 0; c < r->channels_; ++c)
                r->pending_.push_back(float(buffer[c][i]) * scale);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void OnMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* self) {
        auto* r = static_cast<FlacReader*>(self);
        if (m->type == FLAC__METADATA_TYPE_STREAMINFO) {
            r->rate_ = int(m->data.stream_info.sample_rate);
            r->channels_ = int(m->data.stream_info.channels);
            r->bits_ = int(m->data.stream_info.bits_per_sample);
            // 0 when the encoder did not know.
            const FLAC__uint64 total = m->data.stream_info.total_samples;
            // The total counts frames, not single values, so it needs no division by channels; -1
            // stands for an unknown length.
            r->lengthFrames_ = total > 0 && total < (FLAC__uint64(1) << 40) ? int64_t(total) : -1;
        } else if (m->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
            const auto& vc = m->data.vorbis_comment;
            for (FLAC__uint32 i = 0; i < vc.num_comments; ++i)
                ReadVorbisComment(std::string(reinterpret_cast<const char*>(vc.comments[i].entry),
                                              vc.comments[i].length),
                                  r->title_, r->artist_);
        }
    }
    static void OnError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self) {
        // This callback cannot stop the decoder itself, and the flag is never cleared.
        static_cast<FlacReader*>(self)->failed_ = true;
    }

    FLAC__StreamDecoder* decoder_;
    int bits_ = 0;
    bool failed_ = false, ended_ = false;
    std::vector<float> pending_;
    // Index in floats of the first pending sample not yet returned.
    size_t taken_ = 0;
};

}  // namespace

std::unique_ptr<AudioFileReader> OpenFlacReader(const std::string& path, std::string& error) {
    auto reader = std::make_unique<FlacReader>();
    // On failure the reader is destroyed here, which also frees its decoder.
    if (!reader->Start(path, error)) return nullptr;
    return reader;
}
