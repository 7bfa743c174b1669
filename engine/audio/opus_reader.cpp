/*
 * Reads an Opus file piece by piece through libopusfile. OpenOpusReader opens it and hands the
 * handle to an OpusReader, which takes channel count, length and tags from it at once and then
 * decodes as Read is called.
 */
#include <opusfile.h>

#include <algorithm>

#include "engine/audio/clip_decoders.h"
#include "engine/audio/file_readers.h"

namespace {

class OpusReader : public AudioFileReader {
  public:
    explicit OpusReader(OggOpusFile* file) : file_(file) {
        // Opus always decodes at 48 kHz; more than two channels are mixed down to two.
        rate_ = 48000;
        channels_ = op_channel_count(file, -1) == 1 ? 1 : 2;
        const ogg_int64_t total = op_pcm_total(file, -1);
        // A negative total is an error code of the library and becomes -1.
        lengthFrames_ = total >= 0 ? int64_t(total) : -1;
        if (const OpusTags* tags = op_tags(file, -1)) {
            for (int i = 0; i < tags->comments; ++i)
                ReadVorbisComment(
                    std::string(tags->user_comments[i], size_t(tags->comment_lengths[i])), title_,
                    artist_);
        }
    }
    ~OpusReader() override { op_free(file_); }

    int64_t Read(float* out, int64_t frames) override {
        // room counts floats, not frames. The cap comes before the narrowing to int: at most
        // 1048576 * 2 = 2097152 floats per call, so a caller may get fewer frames than it asked
        // for.
        const int room = int(std::min<int64_t>(frames, 1 << 20) * channels_);
        for (;;) {
            const int n = channels_ == 1 ? op_read_float(file_, out, room, nullptr)
                                         : op_read_float_stereo(file_, out, room);
            // A hole in the stream (a lost page) is skipped, as players do.
            if (n == OP_HOLE) continue;
            if (n < 0) {
                error_ = "is damaged";
                return -1;
            }
            ZeroNonFinite(std::span<float>(out, size_t(n * channels_)));
            return n;
        }
    }

  private:
    // Owned: freed by the destructor.
    OggOpusFile* file_;
};

}  // namespace

std::unique_ptr<AudioFileReader> OpenOpusReader(const std::string& path, std::string& error) {
    int err = 0;
    OggOpusFile* file = op_open_file(path.c_str(), &err);
    if (!file) {
        error = path + " is damaged (Opus error " + std::to_string(err) + ")";
        return nullptr;
    }
    return std::make_unique<OpusReader>(file);
}
